#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Quaternion = glm::quat;

/// Rotation helpers on glm::quat in world conventions: left-handed, +X right, +Y up, +Z
/// forward, angles in degrees. Euler angles are applied about Z, then X, then Y; positive X
/// pitches the forward axis down, positive Y yaws it to the right. `q * v` rotates v.
struct Quat {
  Quat() = delete;

  static constexpr glm::quat kIdentity{1.f, 0.f, 0.f, 0.f};  // w, x, y, z

  /// The rotation Y(y) * X(x) * Z(z), angles in degrees.
  static glm::quat Euler(float x, float y, float z);
  static glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
  }
  /// Euler angles of `q` in degrees, each in [0, 360). Inverse of Euler for pitch within
  /// (-90, 90); at straight up or down the roll is reported as 0 and folded into the yaw.
  static glm::vec3 ToEuler(const glm::quat& q);

  /// Rotation of `degrees` about `axis` (any length); identity for a zero axis.
  static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
  /// The rotation whose +Z is `forward` and whose +Y lies in the plane of `forward` and `up`.
  /// Identity for a zero `forward`; when `forward` is parallel to `up` the shortest turn from
  /// +Z is used.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.f, 1.f, 0.f});
  /// Shortest rotation turning the direction `from` into `to`; identity if either is zero.
  static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

  /// Angle in degrees between two rotations, [0, 180].
  static float Angle(const glm::quat& a, const glm::quat& b);
  /// Spherical interpolation along the shorter arc, `t` clamped to [0, 1].
  static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
  static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
  /// Turns `from` towards `to` by at most `maxDegrees`.
  static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
  static glm::quat Inverse(const glm::quat& q);
  /// `q` scaled to unit length; identity if it is (near) zero.
  static glm::quat Normalize(const glm::quat& q);
};

}  // namespace engine
