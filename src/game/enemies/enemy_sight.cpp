/*
 * Tests a point against a height limit, then against half the view angle on the plane across `up`.
 */
#include "game/enemies/enemy_sight.h"

#include <cmath>

#include "engine/base/vector.h"

namespace game {

bool EnemySight::Sees(const glm::vec3& candidate) const {
  const glm::vec3 offset = candidate - position;
  if (std::abs(offset.y) > kMaxHeightDifference) return false;
  const glm::vec3 flat = engine::Vector3::ProjectOnPlane(offset, up);
  // A zero vector has no direction to measure.
  if (engine::Vector3::SqrMagnitude(flat) == 0.f) return true;
  return engine::Vector3::Angle(forward, flat) <= sightAngle * 0.5f + kEdgeToleranceDegrees;
}

}  // namespace game
