#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Scene;
}

namespace game {

class EnemyEntity;

/// A small fight to watch and test: one zombie and one mercenary placed in front of a player
/// standing at `playerFeet` facing `playerYaw` (degrees), both resting in Idle and turned toward
/// the player so that they see it at once. The mercenary stands behind the player's left
/// shoulder, nearer the player than the zombie: it takes the player as its target, and the
/// zombie at the player's front is out of its line of fire (zombies and mercenaries fight each
/// other too).
struct EnemyScenario {
  /// Where the player stands for it in the shipped level: the quiet south-west corner, clear of
  /// the spawn shed and away from the patrol routes, facing east.
  static constexpr glm::vec3 kPlayerFeet{10.f, 0.f, 8.f};
  static constexpr float kPlayerYaw = 90.f;  // degrees

  static constexpr float kZombieAhead = 8.f;      // metres in front of the player
  static constexpr float kMercenaryAhead = -4.f;  // metres in front of the player (behind)
  static constexpr float kMercenaryAside = 15.f;  // metres to the player's left

  struct Placed {
    EnemyEntity* zombie = nullptr;
    EnemyEntity* mercenary = nullptr;
  };
  /// nullptr for an enemy whose pool is missing (logged).
  static Placed Place(engine::Scene& scene, const glm::vec3& playerFeet, float playerYaw);
};

}  // namespace game
