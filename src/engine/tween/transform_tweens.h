#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

/// How a rotation tween given in Euler angles travels.
enum class RotateMode : std::uint8_t {
  Fast,           // the shortest turn to the end rotation (never more than 180 degrees)
  FastBeyond360,  // each Euler angle moves linearly to the given value, so 410 turns past a full
                  // circle
};

// Tweens of a transform, bound to it: TweenManager::Kill(transform) stops them and they end when
// the transform is destroyed. Positions in metres, angles in degrees, durations in seconds.

/// World position.
Tween TweenMove(Handle<Transform> transform, const glm::vec3& to, float seconds);
Tween TweenLocalMove(Handle<Transform> transform, const glm::vec3& to, float seconds);
/// The local height only; x and z stay free for other code.
Tween TweenLocalMoveY(Handle<Transform> transform, float y, float seconds);
Tween TweenScale(Handle<Transform> transform, const glm::vec3& to, float seconds);
Tween TweenScale(Handle<Transform> transform, float uniform, float seconds);
/// World rotation to `eulerDegrees`.
Tween TweenRotate(Handle<Transform> transform, const glm::vec3& eulerDegrees, float seconds,
                  RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Handle<Transform> transform, const glm::vec3& eulerDegrees, float seconds,
                       RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotateQuaternion(Handle<Transform> transform, const glm::quat& to, float seconds);
/// Shakes the local position around where it is and returns it there (see Tween::Shake).
Tween TweenShakePosition(Handle<Transform> transform, float seconds, const glm::vec3& strength,
                         Random& rng, int vibrato = 10, float randomness = 90.f,
                         bool snapping = false, bool fadeOut = true);
/// Shakes the local Euler angles (degrees per axis) and returns them where they were.
Tween TweenShakeRotation(Handle<Transform> transform, float seconds, const glm::vec3& strength,
                         Random& rng, int vibrato = 10, float randomness = 90.f,
                         bool fadeOut = true);

}  // namespace engine
