#pragma once

#include <glm/vec3.hpp>

namespace game {

/// What an enemy's eyes take in: a cone about its forward direction, on its own floor.
struct EnemySight {
  /// Hostiles farther above or below than this are never seen, however close.
  static constexpr float kMaxHeightDifference = 2.f;  // metres
  /// A hostile on the cone's edge counts as inside despite rounding in the angle.
  static constexpr float kEdgeToleranceDegrees = 1e-3f;

  glm::vec3 position{0.f};           // the enemy's feet
  glm::vec3 forward{0.f, 0.f, 1.f};  // where it faces
  glm::vec3 up{0.f, 1.f, 0.f};       // its up axis
  float sightAngle = 0.f;            // degrees, full width of the cone

  /// Whether a hostile at `candidate` passes the height rule and the cone (range and line of
  /// sight are tested elsewhere). The cone is measured on the enemy's horizontal plane; a
  /// candidate straight above or below the feet counts as dead ahead.
  bool Sees(const glm::vec3& candidate) const;
};

}  // namespace game
