#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// Easing curves: each maps normalised time t in [0, 1] to progress, 0 at t = 0 and 1 at t = 1.
/// The Back and Elastic curves overshoot [0, 1] between the ends.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Progress of `ease` at normalised time `t`, which is clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

/// The curve named exactly like the enumerator ("OutCirc"), for data files; nullopt otherwise.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
