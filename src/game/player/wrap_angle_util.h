#pragma once

#include <glm/vec3.hpp>

namespace game {

/// Angles in degrees mapped into [-180, 180], keeping the sign of the input at the ends.
struct WrapAngleUtil {
  static float WrapAngle(float angle);
  /// Each component on its own.
  static glm::vec3 WrapAngle(const glm::vec3& angles);
};

}  // namespace game
