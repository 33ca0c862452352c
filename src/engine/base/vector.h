#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/mathf.h"

namespace engine {

/// Vector helpers on glm::vec3 in world conventions: left-handed, +X right, +Y up, +Z forward,
/// metres, angles in degrees. Pure functions, no allocation.
struct Vector3 {
  Vector3() = delete;

  static constexpr glm::vec3 kZero{0.f, 0.f, 0.f};
  static constexpr glm::vec3 kOne{1.f, 1.f, 1.f};
  static constexpr glm::vec3 kRight{1.f, 0.f, 0.f};
  static constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
  static constexpr glm::vec3 kForward{0.f, 0.f, 1.f};

  /// `v` scaled to unit length, or zero when it is too short to have a direction (< 1e-5).
  static glm::vec3 Normalize(const glm::vec3& v);
  static float SqrMagnitude(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

  /// Interpolates direction by angle and length linearly, `t` clamped to [0, 1]. Opposite
  /// directions turn through an arbitrary perpendicular; a zero end falls back to Lerp.
  static glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
  static glm::vec3 SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
  static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
  }

  /// `v` with its component along `normal` removed; `v` itself when `normal` is (near) zero.
  static glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
  /// `v` projected onto the line of `onNormal`; zero when `onNormal` is (near) zero.
  static glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);

  /// Unsigned angle in degrees, [0, 180]; 0 when either vector is (near) zero.
  static float Angle(const glm::vec3& from, const glm::vec3& to);
  /// Angle in degrees, positive when turning from `from` to `to` is clockwise seen from the tip
  /// of `axis` (so about +Y, turning towards +X is positive, like a yaw to the right).
  static float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

  /// Steps from `current` towards `target` by at most `maxDistanceDelta` metres.
  static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target,
                               float maxDistanceDelta);
  /// `v` shortened to at most `maxLength`.
  static glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);

  /// Critically damped approach of `current` towards `target` (see Mathf::SmoothDamp), on the
  /// whole vector: `maxSpeed` caps the length of the change. `deltaTime` <= 0 returns `current`
  /// with `velocity` untouched.
  static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                              glm::vec3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = Mathf::kInfinity);
};

/// The 2-D counterparts used by the interface and the camera's recoil offsets.
struct Vector2 {
  Vector2() = delete;

  static float SqrMagnitude(const glm::vec2& v) { return v.x * v.x + v.y * v.y; }
  static glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target,
                               float maxDistanceDelta);
  static glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);
  /// As Vector3::SmoothDamp, on both components together.
  static glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target,
                              glm::vec2& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = Mathf::kInfinity);
};

}  // namespace engine
