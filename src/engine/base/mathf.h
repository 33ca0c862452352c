#pragma once

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

/// Scalar helpers for angles (degrees) and interpolation. Pure functions, no allocation.
struct Mathf {
  Mathf() = delete;

  static constexpr float kPi = 3.14159265358979323846f;
  static constexpr float kDeg2Rad = kPi / 180.f;
  static constexpr float kRad2Deg = 180.f / kPi;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

  template <typename T>
  static constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

  /// Interpolates with `t` clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Where `value` lies between `a` and `b`, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.f;
  }

  /// Steps `current` towards `target` by at most `maxDelta` (a negative delta moves away).
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }

  /// `t` wrapped into [0, length); `length` must be > 0.
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
  }
  /// Bounces `t` between 0 and `length`.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
  }

  /// An angle in degrees wrapped to (-180, 180].
  static float WrapAngle(float degrees) {
    float a = Repeat(degrees + 180.f, 360.f) - 180.f;
    // Repeat may return its length exactly after rounding, so both ends need folding.
    return a <= -180.f ? a + 360.f : (a > 180.f ? a - 360.f : a);
  }
  /// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target) { return WrapAngle(target - current); }
  /// As MoveTowards, but takes the short way round and lands exactly on `target`.
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }

  /// True when `a` and `b` differ by less than a relative tolerance of about 1e-6.
  static bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::min() * 8.f);
  }

  /// 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float value) { return value >= 0.f ? 1.f : -1.f; }

  /// Critically damped approach of `current` towards `target`; `velocity` is the follower's
  /// state and must persist between calls. `smoothTime` (seconds, at least 0.0001) is roughly
  /// the time to reach the target; `maxSpeed` (units per second) caps the rate of change.
  /// A `deltaTime` of 0 or less (a frozen world) returns `current` and leaves `velocity` as is.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float deltaTime, float maxSpeed = kInfinity) {
    return SmoothDampOf(current, target, velocity, smoothTime, deltaTime, maxSpeed);
  }

  /// The follower behind every SmoothDamp, for float and GLM vectors alike: on vectors the
  /// speed cap and the overshoot test apply to the whole vector, not per component.
  template <typename V>
  static V SmoothDampOf(const V& current, V target, V& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    V originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float sqrLength = glm::dot(change, change);
    if (sqrLength > maxChange * maxChange) change *= maxChange / std::sqrt(sqrLength);
    target = current - change;
    V tmp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * tmp) * e;
    V out = target + (change + tmp) * e;
    if (glm::dot(originalTarget - current, out - originalTarget) > 0.f) {
      // Landing on the target means no further motion; the rate is zero, not a 0/0 division.
      out = originalTarget;
      velocity = V(0.f);
    }
    return out;
  }

  /// SmoothDamp on an angle in degrees, taking the short way round.
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                               float deltaTime, float maxSpeed = kInfinity) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
  }
};

}  // namespace engine
