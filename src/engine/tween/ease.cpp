/*
 * Maps normalised time to eased progress and converts curve identifiers to and from their names.
 * EaseValue clamps the time, settles both ends exactly, then picks a formula; the polynomial
 * curves go through the power helpers and the bounce curves through one bounce function, mirrored
 * or halved as needed. The name table is indexed by the enumerator's value, so its order and the
 * enum's must change together. Nothing here keeps state between calls.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

#include "engine/base/mathf.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;  // overshoot of the Back curves (about 10 %)
// About 2.595. InOutBack halves its result, so plain kBack would overshoot by only about 5 %; this
// factor brings it back to about 10 %.
constexpr float kBackInOut = kBack * 1.525f;
// Radians per unit of 10t, not a length of time: a full wave takes 3 units, which is 0.3 of t.
constexpr float kElasticPeriod = 2.f * Mathf::kPi / 3.f;
// Used with 20t, so a full wave takes 4.5 / 20 = 0.225 of t.
constexpr float kElasticInOutPeriod = 2.f * Mathf::kPi / 4.5f;

// Four parabolas that meet at 1, as n equals d squared. The offsets 0.75, 0.9375 and 0.984375 are
// the low points of the rebounds. For t = 0.5 the second branch shifts t to about -0.045 and
// returns about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InPower(float t, int power) {
  float v = 1.f;
  for (int i = 0; i < power; ++i) v *= t;
  return v;
}
// InPower turned around both axes: OutPower(0.5, 2) is 1 - 0.25 = 0.75.
float OutPower(float t, int power) {
  return 1.f - InPower(1.f - t, power);
}
// Runs the curve at double speed and half height, then its mirror image, meeting at 0.5. With
// power 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPower(float t, int power) {
  return t < 0.5f ? InPower(2.f * t, power) * 0.5f : 1.f - InPower(2.f - 2.f * t, power) * 0.5f;
}

// Must follow the order of Ease, since both lookups cast between index and enumerator.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};
// Catches a missing or extra name but not two swapped ones, and relies on InOutBounce staying the
// last enumerator.
static_assert(kNames.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1);

}  // namespace

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  // The ends are exact for every curve, so a finished tween lands precisely on its end value.
  if (t == 0.f) return 0.f;
  // Without these returns the Expo formulas would miss: InExpo gives 2^-10 at t = 0, and OutExpo
  // gives 1 - 2^-10 at t = 1.
  if (t == 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * Mathf::kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Mathf::kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(Mathf::kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo:
      return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f
                      : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) * 0.5f
                      : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) * 0.5f;
    case Ease::InBack:
      return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.f;
      return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      float u = 2.f * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1.f) * u - kBackInOut) * 0.5f;
      u -= 2.f;
      return (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f) * 0.5f;
    }
    case Ease::InElastic:
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kElasticPeriod) + 1.f;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) *
                          std::sin((20.f * t - 11.125f) * kElasticInOutPeriod)) *
                            0.5f
                      : (std::pow(2.f, -20.f * t + 10.f) *
                         std::sin((20.f * t - 11.125f) * kElasticInOutPeriod)) *
                                0.5f +
                            1.f;
    case Ease::InBounce:
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f
                      : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

// An out-of-range value gets the name of the curve EaseValue falls back to.
std::string_view EaseName(Ease ease) {
  auto index = static_cast<std::size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace engine
