/*
 * Computes the next velocity from the current one, the input and the tuning, handling horizontal
 * and vertical motion apart. No state is kept here: the caller must hand GroundDamp the same
 * `rate` each frame.
 */
#include "game/player/player_velocity.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/base/vector.h"

namespace game::player_velocity {

glm::vec3 Horizontal(const glm::vec3& v) {
  return {v.x, 0.f, v.z};
}

glm::vec3 UnitOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  // Testing the length first avoids dividing by zero.
  return length > kDirectionEpsilon ? v / length : glm::vec3(0.f);
}

glm::vec3 GroundDamp(const glm::vec3& velocity, const glm::vec3& target, glm::vec3& rate,
                     float smoothSeconds, float antiBump, float dt) {
  const glm::vec3 out =
      engine::Vector3::SmoothDamp(velocity, Horizontal(target), rate, smoothSeconds, dt);
  return {out.x, antiBump, out.z};
}

glm::vec3 AirBlend(const glm::vec3& velocity, const glm::vec3& wishDirection, float speed,
                   float lerpRate, float dt) {
  if (wishDirection == glm::vec3(0.f)) return velocity;
  const glm::vec3 w = UnitOrZero(Horizontal(wishDirection));
  // Without the clamp a long frame would overshoot the wished velocity. At rate 5 and dt 0.1, t is
  // 0.5, so 2 m/s heading for 6 becomes 4.
  const float t = std::clamp(dt * lerpRate, 0.f, 1.f);
  const glm::vec3 h = Horizontal(velocity);
  const glm::vec3 next = h + (w * speed - h) * t;
  return {next.x, velocity.y, next.z};
}

glm::vec3 SlideDecay(const glm::vec3& velocity, float decayRate, float antiBump, float dt) {
  const float t = std::clamp(dt * decayRate, 0.f, 1.f);
  return {velocity.x - velocity.x * t, antiBump, velocity.z - velocity.z * t};
}

bool KeepsJumpInertia(const glm::vec3& wishUnit, const glm::vec3& inertiaUnit) {
  // A zero wish gives a dot product of 0 and so does not keep the inertia.
  return glm::dot(wishUnit, inertiaUnit) > kKeepInertiaMinCosine;
}

}  // namespace game::player_velocity
