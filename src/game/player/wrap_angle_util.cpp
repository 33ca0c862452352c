/*
 * Folds the absolute angle with fmod and then restores the sign, so 270 becomes -90, -270 becomes
 * 90 and 180 stays 180.
 */
#include "game/player/wrap_angle_util.h"

#include <cmath>

namespace game {

float WrapAngleUtil::WrapAngle(float angle) {
  const float a = std::fmod(std::fabs(angle), 360.f);
  const float sign = angle >= 0.f ? 1.f : -1.f;
  return sign * (a > 180.f ? a - 360.f : a);
}

glm::vec3 WrapAngleUtil::WrapAngle(const glm::vec3& angles) {
  return {WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)};
}

}  // namespace game
