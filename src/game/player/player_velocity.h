#pragma once

#include <glm/vec3.hpp>

// The player's velocity arithmetic as pure steps of (velocity, input, tuning, dt) -> velocity,
// so every movement state reads as one call and a table test covers them without a scene.
// Velocities are world metres per second; rates are per second; `dt` is scaled seconds.
namespace game::player_velocity {

/// Shorter input or velocity than this has no direction.
inline constexpr float kDirectionEpsilon = 0.00001f;
/// Steering in the air keeps the jump's take-off speed only while the wish direction stays
/// within about 78 degrees of the take-off direction (cosine).
inline constexpr float kKeepInertiaMinCosine = 0.2f;

glm::vec3 Horizontal(const glm::vec3& v);
/// `v` made unit length, or zero when it is too short to have a direction.
glm::vec3 UnitOrZero(const glm::vec3& v);

/// On the ground: the horizontal velocity smooth-damped towards `target` over `smoothSeconds`
/// (`rate` is the damper's state between frames); the vertical held at `antiBump` (m/s, pressing
/// the capsule into slopes and steps).
glm::vec3 GroundDamp(const glm::vec3& velocity, const glm::vec3& target, glm::vec3& rate,
                     float smoothSeconds, float antiBump, float dt);

/// In the air: the horizontal velocity blended towards `wishDirection * speed` at `lerpRate`
/// per second (at most all the way in one step); no wish leaves it as it is. The vertical is
/// left to gravity.
glm::vec3 AirBlend(const glm::vec3& velocity, const glm::vec3& wishDirection, float speed,
                   float lerpRate, float dt);

/// Sliding: the horizontal velocity decays by `decayRate` per second (at most to zero in one
/// step); the vertical held at `antiBump`.
glm::vec3 SlideDecay(const glm::vec3& velocity, float decayRate, float antiBump, float dt);

/// Whether steering along `wishUnit` keeps the jump's inertia along `inertiaUnit`.
bool KeepsJumpInertia(const glm::vec3& wishUnit, const glm::vec3& inertiaUnit);

}  // namespace game::player_velocity
