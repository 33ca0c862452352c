/*
 * Turns the player's feet and yaw into two ground positions and spawns one enemy at each, resting
 * in Idle and facing the player.
 */
#include "game/enemies/enemy_scenario.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/base/quat.h"
#include "game/enemies/level_enemies.h"

namespace game {

namespace {

// Yaw in degrees that faces from `from` toward `to` on the ground.
float YawToward(const glm::vec3& from, const glm::vec3& to) {
  // x goes before z because yaw 0 faces +Z and 90 faces +X.
  return std::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::kRad2Deg;
}

}  // namespace

EnemyScenario::Placed EnemyScenario::Place(engine::Scene& scene, const glm::vec3& playerFeet,
                                           float playerYaw) {
  const glm::quat facing = engine::Quat::Euler(0.f, playerYaw, 0.f);
  const glm::vec3 ahead = facing * glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 right = facing * glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 zombieAt = playerFeet + ahead * kZombieAhead;
  // kMercenaryAhead is negative, so adding it steps backwards: feet (10, 0, 8) with yaw 90 put the
  // zombie at (18, 0, 8) and the mercenary at (6, 0, 23).
  const glm::vec3 mercenaryAt = playerFeet + ahead * kMercenaryAhead - right * kMercenaryAside;
  Placed placed;
  placed.zombie = SpawnEnemy(LevelEnemies::kZombiePrefab, scene, zombieAt,
                             YawToward(zombieAt, playerFeet), EnemyBrainState::Idle, nullptr);
  placed.mercenary = SpawnEnemy(LevelEnemies::kMercenaryPrefab, scene, mercenaryAt,
                                YawToward(mercenaryAt, playerFeet), EnemyBrainState::Idle, nullptr);
  return placed;
}

}  // namespace game
