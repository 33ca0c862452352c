/*
 * Builds, compares and interpolates rotation quaternions, taking and returning degrees while
 * working in radians inside. AxisRotation is the shared builder for Euler angles, axis-angle and
 * half-turn cases, and ToEuler reverses Euler. Several methods finish in Normalize so that
 * rounding does not pull results off unit length.
 */
#include "engine/base/quat.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/base/mathf.h"
#include "engine/base/vector.h"

namespace engine {
namespace {

glm::quat AxisRotation(float degrees, const glm::vec3& unitAxis) {
  // A quaternion stores half the angle: 90 degrees about +Y gives w = cos 45 = 0.707 and y =
  // 0.707.
  float half = degrees * Mathf::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s};
}

float ToPositiveDegrees(float radians) {
  float degrees = Mathf::Repeat(radians * Mathf::kRad2Deg, 360.f);
  // Repeat can round up to exactly 360 for a tiny negative angle, which must read as 0.
  return degrees >= 360.f ? 0.f : degrees;
}

}  // namespace

glm::quat Quat::Euler(float x, float y, float z) {
  // The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
  return AxisRotation(y, Vector3::kUp) * AxisRotation(x, Vector3::kRight) *
         AxisRotation(z, Vector3::kForward);
}

glm::vec3 Quat::ToEuler(const glm::quat& q) {
  // For Y(y) X(x) Z(z): forward = (cos x sin y, -sin x, cos x cos y), and the heights of the
  // right and up axes are sin z cos x and cos z cos x.
  glm::vec3 forward = q * Vector3::kForward;
  glm::vec3 right = q * Vector3::kRight;
  glm::vec3 up = q * Vector3::kUp;
  float horizontal = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  // The horizontal length is not negative, so pitch stays within -90 to 90 before wrapping; -30
  // comes back as 330.
  float x = std::atan2(-forward.y, horizontal);
  float y, z;
  if (horizontal > 1e-6f) {
    y = std::atan2(forward.x, forward.z);
    z = std::atan2(right.y, up.y);
  } else {
    // Looking straight up or down, yaw and roll turn about the same axis: keep it all in yaw.
    z = 0.f;
    // With roll taken as 0, the right axis is (cos y, 0, -sin y).
    y = std::atan2(-right.z, right.x);
  }
  return {ToPositiveDegrees(x), ToPositiveDegrees(y), ToPositiveDegrees(z)};
}

glm::quat Quat::AngleAxis(float degrees, const glm::vec3& axis) {
  float sqrLength = glm::dot(axis, axis);
  if (sqrLength < 1e-12f) return kIdentity;
  return AxisRotation(degrees, axis / std::sqrt(sqrLength));
}

glm::quat Quat::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = Vector3::Normalize(forward);
  if (f == Vector3::kZero) return kIdentity;
  glm::vec3 right = glm::cross(up, f);
  float sqrRight = glm::dot(right, right);
  // Here up is parallel to forward or zero, so no right axis exists; the shortest turn from +Z is
  // used.
  if (sqrRight < 1e-12f) return FromToRotation(Vector3::kForward, f);
  right /= std::sqrt(sqrRight);
  glm::vec3 trueUp = glm::cross(f, right);
  return Normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat Quat::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 a = Vector3::Normalize(from);
  glm::vec3 b = Vector3::Normalize(to);
  if (a == Vector3::kZero || b == Vector3::kZero) return kIdentity;
  float cosAngle = glm::dot(a, b);
  if (cosAngle >= 1.f - 1e-6f) return kIdentity;
  if (cosAngle <= -1.f + 1e-6f) {
    // In a half turn the cross product of a and b vanishes, so a perpendicular axis is made from
    // up, or from right when a is nearly vertical.
    glm::vec3 other = std::fabs(a.y) < 0.9f ? Vector3::kUp : Vector3::kRight;
    return AxisRotation(180.f, glm::normalize(glm::cross(a, other)));
  }
  glm::vec3 axis = glm::cross(a, b);
  // This equals twice the cosine of the half angle. At 90 degrees s is 1.414, so w is 0.707 and
  // the axis, of length 1, is scaled to 0.707.
  float s = std::sqrt((1.f + cosAngle) * 2.f);
  return Normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

float Quat::Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos out of its domain.
  float cosHalf = std::fmin(std::fabs(glm::dot(a, b)), 1.f);
  return cosHalf > 1.f - 1e-6f ? 0.f : std::acos(cosHalf) * 2.f * Mathf::kRad2Deg;
}

glm::quat Quat::Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat Quat::SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  float cosAngle = glm::dot(a, b);
  glm::quat end = b;
  if (cosAngle < 0.f) {
    // Negating one end makes the blend take the shorter way round.
    end = -b;
    cosAngle = -cosAngle;
  }
  // Nearly equal rotations make sin(angle) too small to divide by, so they are blended linearly.
  if (cosAngle > 0.9995f) return Normalize(a + (end - a) * t);
  float angle = std::acos(cosAngle);
  float s = std::sin(angle);
  return Normalize(a * (std::sin((1.f - t) * angle) / s) + end * (std::sin(t * angle) / s));
}

glm::quat Quat::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle reports exactly 0 below roughly 0.16 degrees, which snaps to the target and avoids
  // dividing by zero.
  if (angle == 0.f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.f, maxDegrees / angle));
}

glm::quat Quat::Inverse(const glm::quat& q) {
  return glm::inverse(q);
}

glm::quat Quat::Normalize(const glm::quat& q) {
  float sqrLength = glm::dot(q, q);
  if (sqrLength < 1e-12f) return kIdentity;
  return q / std::sqrt(sqrLength);
}

}  // namespace engine
