#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class JsonValue;
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class Entity;

/// Everything below `killHeight` is out of the level: an entity that gets there (through a
/// gap in the walls, a missing floor, a bad push) dies through its own damage path, so the
/// raid sees an ordinary death instead of a body falling for ever. The level places one; its
/// height is the designer's.
class KillVolume final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "KillVolume";
  static constexpr std::size_t kExpectedEntities = 64;  // the level's actors, no growth in a raid

  float killHeight = -10.f;  // metres, world Y

  /// Registers the prefab: `{"killHeight": metres}`, below the level's floor (negative).
  static void Register(engine::PrefabRegistry& prefabs);
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnEntityBorn(engine::Handle<engine::Transform> transform, Entity* entity);

  std::vector<engine::Handle<Entity>> m_Entities;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
