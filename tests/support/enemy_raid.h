#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "support/loaded_level.h"

namespace game {
class EnemyEntity;
class PlayerEntity;
class WeaponInstance;
class WeaponProjectile;
struct EnemyScenario;
}  // namespace game

namespace testing_support {

/// The shipped level in play: the raid player standing in the yard with an MP5, the level's 18
/// enemies, the small scenario's zombie and mercenary in front of the player, and extra enemies
/// (two zombies to each mercenary) patrolling the level's routes until there are `enemies` in
/// all.
class EnemyRaid {
 public:
  struct Options {
    int enemies = 20;
    glm::vec3 playerFeet{48.f, 0.f, 12.f};  // the open yard, south, within 80 m of every route
    float playerYaw = 20.f;                 // degrees: toward the containers
    bool playerFires = true;                // about ten shots a second, the trigger pulled directly
    bool playerUnkillable = true;           // so a long run stays a fight
  };

  static constexpr int kTicksPerShot = 6;  // ten shots a second at 60 Hz
  static constexpr int kLevelEnemies = 18;

  explicit EnemyRaid(const Options& options);
  ~EnemyRaid();
  EnemyRaid(const EnemyRaid&) = delete;
  EnemyRaid& operator=(const EnemyRaid&) = delete;

  bool ok() const { return m_Ok; }
  engine::Engine& engine() { return m_Level.engine(); }
  game::PlayerEntity* player() const { return m_Player; }
  game::EnemyEntity* zombie() const { return m_Zombie; }
  game::EnemyEntity* mercenary() const { return m_Mercenary; }
  const std::vector<game::EnemyEntity*>& enemies() const { return m_Enemies; }

  /// One logic tick, with a shot on every sixth.
  void Tick();
  /// How many enemies are in each brain state, by the state's value.
  std::array<int, 8> StateCounts() const;
  int shotsFired() const { return m_Shots; }

 private:
  struct Hubs;

  LoadedLevel m_Level{true};
  std::unique_ptr<Hubs> m_Hubs;
  game::PlayerEntity* m_Player = nullptr;
  game::WeaponProjectile* m_Gun = nullptr;
  std::unique_ptr<game::WeaponInstance> m_Instance;
  game::EnemyEntity* m_Zombie = nullptr;
  game::EnemyEntity* m_Mercenary = nullptr;
  std::vector<game::EnemyEntity*> m_Enemies;
  long long m_Tick = 0;
  bool m_Fires = true;
  int m_Shots = 0;
  bool m_Ok = false;
};

}  // namespace testing_support
