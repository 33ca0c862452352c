/*
 * Vector arithmetic on glm types, where the 3-D and 2-D versions of stepping and length clamping
 * share one template each, and smoothing is handed to Mathf. Functions that divide by a length
 * first deal with inputs too short to have a direction, returning a fallback instead of NaN.
 * Comparisons use squared lengths where the root is not needed.
 */
#include "engine/base/vector.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Any unit vector perpendicular to the unit vector `v`.
glm::vec3 Perpendicular(const glm::vec3& v) {
  // Crossing with a parallel vector gives zero, which cannot be normalised. Up is used unless v is
  // close to it; for v = (0, 1, 0) the helper is right.
  glm::vec3 other = std::fabs(v.y) < 0.9f ? Vector3::kUp : Vector3::kRight;
  return glm::normalize(glm::cross(v, other));
}

template <typename V>
V MoveTowardsVector(const V& current, const V& target, float maxDistanceDelta) {
  V delta = target - current;
  float sqrDistance = glm::dot(delta, delta);
  // The zero test prevents a division by zero below. The sign test matters because squaring hides
  // it: a step of -5 at distance 4 would otherwise snap to the target, while it should move 5
  // away.
  if (sqrDistance == 0.f ||
      (maxDistanceDelta >= 0.f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

template <typename V>
V ClampMagnitudeVector(const V& v, float maxLength) {
  float sqrLength = glm::dot(v, v);
  // A zero vector returns here, so the division is by a positive length. For (3, 4) and a limit of
  // 2 the factor is 2 / 5, giving (1.2, 1.6).
  if (sqrLength <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqrLength));
}

}  // namespace

glm::vec3 Vector3::Normalize(const glm::vec3& v) {
  float length = std::sqrt(SqrMagnitude(v));
  return length > 1e-5f ? v / length : kZero;
}

glm::vec3 Vector3::Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::vec3 Vector3::SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  float lengthA = std::sqrt(SqrMagnitude(a));
  float lengthB = std::sqrt(SqrMagnitude(b));
  if (lengthA < 1e-6f || lengthB < 1e-6f) return a + (b - a) * t;
  glm::vec3 dirA = a / lengthA;
  glm::vec3 dirB = b / lengthB;
  float length = lengthA + (lengthB - lengthA) * t;
  float cosAngle = Mathf::Clamp(glm::dot(dirA, dirB), -1.f, 1.f);
  // Nearly parallel directions have a cross product too small to give a reliable axis, so they are
  // blended and renormalised.
  if (cosAngle > 1.f - 1e-6f) return glm::normalize(dirA + (dirB - dirA) * t) * length;
  // Rodrigues' rotation of dirA about the unit axis k, which is perpendicular to dirA.
  glm::vec3 k =
      cosAngle < -1.f + 1e-6f ? Perpendicular(dirA) : glm::normalize(glm::cross(dirA, dirB));
  // For a = (2, 0, 0), b = (0, 0, 4) and t = 0.5, the angle is 45 degrees and the length 3, giving
  // about (2.12, 0, 2.12).
  float angle = std::acos(cosAngle) * t;
  glm::vec3 dir = dirA * std::cos(angle) + glm::cross(k, dirA) * std::sin(angle);
  return dir * length;
}

glm::vec3 Vector3::ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
  float sqrLength = SqrMagnitude(normal);
  if (sqrLength < Mathf::kEpsilon) return v;
  // Dividing by the squared length lets the normal have any usable length: v = (1, 2, 3) with
  // normal (0, 2, 0) gives a factor of 4 / 4 and the result (1, 0, 3).
  return v - normal * (glm::dot(v, normal) / sqrLength);
}

glm::vec3 Vector3::Project(const glm::vec3& v, const glm::vec3& onNormal) {
  float sqrLength = SqrMagnitude(onNormal);
  if (sqrLength < Mathf::kEpsilon) return kZero;
  return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

float Vector3::Angle(const glm::vec3& from, const glm::vec3& to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0.f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN.
  float cosAngle = Mathf::Clamp(glm::dot(from, to) / denominator, -1.f, 1.f);
  return std::acos(cosAngle) * Mathf::kRad2Deg;
}

float Vector3::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  // From +Z to +X the cross product is +Y, so about +Y the result is +90 and about -Y it is -90.
  return Angle(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

glm::vec3 Vector3::MoveTowards(const glm::vec3& current, const glm::vec3& target,
                               float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

glm::vec3 Vector3::ClampMagnitude(const glm::vec3& v, float maxLength) {
  return ClampMagnitudeVector(v, maxLength);
}

glm::vec3 Vector3::SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                              glm::vec3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed) {
  return Mathf::SmoothDampOf(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec2 Vector2::MoveTowards(const glm::vec2& current, const glm::vec2& target,
                               float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

glm::vec2 Vector2::ClampMagnitude(const glm::vec2& v, float maxLength) {
  return ClampMagnitudeVector(v, maxLength);
}

glm::vec2 Vector2::SmoothDamp(const glm::vec2& current, const glm::vec2& target,
                              glm::vec2& velocity, float smoothTime, float deltaTime,
                              float maxSpeed) {
  return Mathf::SmoothDampOf(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
