#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/entities/entity_types.h"

namespace engine {
class JsonValue;
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class Entity;

/// The raid's referee: knows every entity that was born, resolves every hit raised on the hub
/// (scaled by the hit box, announced to the HUD and the bounty when the player dealt it), tells
/// how far a node is from the player, and freezes enemies far from the player.
class BattleCommandManager final : public ManagerSingleton<BattleCommandManager> {
 public:
  static constexpr std::string_view kPrefab = "BattleCommandManager";
  static constexpr std::size_t kExpectedEntities = 64;  // the level's actors, no growth in a raid
  static constexpr float kDistantCheckInterval = 2.f;   // seconds between distance checks
  static constexpr float kDisableDistanceSqr = 6400.f;  // square metres: 80 m from the player

  using TransformHandle = engine::Handle<engine::Transform>;

  /// Registers the level prefab: a manager with the multipliers of `data/hit_boxes.json`. Bad
  /// multipliers are reported and their regions deal no damage; the manager is built all the
  /// same, since the raid's distance queries and culling do not depend on them.
  static void Register(engine::PrefabRegistry& prefabs);
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);

  void OnEntityBorn(TransformHandle ego, Entity* entity);
  /// Resolves one hit on the entity whose node is `ego`.
  void DamageSequence(TransformHandle ego, Damage damage);
  /// True when `ego` is unknown, gone, or its entity is dead.
  bool CheckIfTargetDead(TransformHandle ego) const;
  /// Squared distance from the player in square metres; +infinity with no live player or no
  /// live `target`, so callers comparing it with a range see it as out of reach.
  float CalculateDistanceFromPlayer(TransformHandle target) const;
  /// Every 2 s: enemies beyond 80 m are switched off, living ones within it back on.
  void CheckForDisableDistantEnemy();

  /// Damage multiplier per body region; a region without one deals no damage.
  std::map<HitBoxTypeE, float> hitBoxDictionary;

  TransformHandle PlayerTransform() const { return playerTransform; }
  std::size_t RegisteredCount() const { return entityDataDict.size(); }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;
  void Update() override;

 private:
  struct HandleHash {
    std::size_t operator()(const TransformHandle& handle) const { return handle.HashValue(); }
  };

  Entity* Registered(TransformHandle ego) const;

  std::unordered_map<TransformHandle, engine::Handle<Entity>, HandleHash> entityDataDict;
  // In registration order, so switching enemies on and off runs in the same order every run.
  std::vector<TransformHandle> enemyList;
  TransformHandle playerTransform;
  float distantCheckCounter = 3.f;  // seconds; above the interval so the first frame checks
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
