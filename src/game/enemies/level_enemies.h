#pragma once

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/enemies/enemy_types.h"

namespace engine {
class PrefabRegistry;
class Scene;
}  // namespace engine

namespace game {

class EnemyEntity;
class PatrolRoutine;

/// The level's enemy prefabs: patrol routes, and the places where zombies and mercenaries stand
/// when the raid starts.
struct LevelEnemies {
  /// The enemy kinds' pooled prefabs, by catalogue name.
  static constexpr std::string_view kZombiePrefab = "Enemy_Zombie";
  static constexpr std::string_view kMercenaryPrefab = "Enemy_Mercenary";

  static void Register(engine::PrefabRegistry& prefabs);
};

/// Takes an enemy of the pooled prefab `prefab` (a catalogue name) and puts it at `feet`,
/// facing `yawDegrees`, as a root of `scene` (an entity sits on the root of its hierarchy),
/// resting in `restState` on `route`. It starts on the next tick. nullptr (logged) when no pool
/// holds that prefab.
EnemyEntity* SpawnEnemy(std::string_view prefab, engine::Scene& scene, const glm::vec3& feet,
                        float yawDegrees, EnemyBrainState restState, PatrolRoutine* route);

/// Where the level puts one enemy ("Zombie" and "Mercenary" instances): it takes the enemy from
/// its pool once the raid's pools exist, and the enemy goes with the level.
class EnemySpawnPoint final : public engine::Component {
 public:
  std::string prefab;  // catalogue name of the kind's pooled prefab
  EnemyBrainState restState = EnemyBrainState::Idle;
  std::string routeId;  // the route walked in Patrol

  EnemyEntity* Spawned() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void TrySpawn();

  engine::Handle<EnemyEntity> m_Enemy;
  bool m_Tried = false;  // a failure is reported once
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
