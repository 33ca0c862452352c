#pragma once

#include <map>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/items/item_types.h"

namespace engine {
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class ItemPickable;

/// The raid's dropped things: what the player drops (or gives up for a picked gun) lands on
/// the floor in front of it, and pickables far from the player are not drawn.
class ScenePropGenManager final : public ManagerSingleton<ScenePropGenManager> {
 public:
  using TransformHandle = engine::Handle<engine::Transform>;

  static constexpr std::string_view kPrefab = "ScenePropGenManager";
  static constexpr float kCullSeconds = 3.f;    // between culling passes
  static constexpr float kDropSpread = 30.f;    // degrees either side of the facing
  static constexpr float kDropRayLift = 1.f;    // metres above the feet the ray starts
  static constexpr float kDropRayLength = 2.f;  // metres
  static constexpr float kDropLiftMin = 0.08f;  // metres off the surface hit
  static constexpr float kDropLiftMax = 0.11f;  // metres off the surface hit

  float cullDistance = 20.f;  // metres: pickables farther from the player are not drawn

  static void Register(engine::PrefabRegistry& prefabs);

  void FetchPlayerTransform(TransformHandle player);
  /// Takes a pickable of `itemName` from its pool and lays it before the player with `count`
  /// units; nothing when no player, pool or floor is found.
  void GenDropItemOnPlayerPos(ItemNameE itemName, int count);
  void RegisterItemPickable(TransformHandle key, ItemPickable* pickable);
  void UnregisterItemPickable(TransformHandle key, ItemPickable* pickable);
  /// A spot on the floor in front of `dropT`, facing a random way along the surface; false
  /// (zero and identity) when no floor lies within the ray's reach.
  bool GenDropPos(const engine::Transform& dropT, glm::vec3& dropPos, glm::quat& dropRot);
  void CheckForCullItemInUpdate();

  int RegisteredCount() const { return static_cast<int>(itemPickableDict.size()); }

 protected:
  void OnInit() override;
  void OnDestroyIns() override { m_Subscriptions.Clear(); }
  void Update() override;

 private:
  TransformHandle playerTransform;
  std::map<TransformHandle, engine::Handle<ItemPickable>> itemPickableDict;
  float itemCullCounter = 0.f;  // seconds since the last culling pass
  engine::Random m_DropRng;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
