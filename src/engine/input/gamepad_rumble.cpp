/*
 * Limits a rumble request to sane numbers and passes it to the installed sink.
 */
#include "engine/input/gamepad_rumble.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Infinity gives 0 as well, not `high`; the clamp alone would not stop a NaN.
float Safe(float value, float high) {
  return std::isfinite(value) ? std::clamp(value, 0.f, high) : 0.f;
}

}  // namespace

bool GamepadRumble::Request(const RumblePulse& pulse) {
  GamepadRumble* sink = s_Current;
  if (sink == nullptr) return false;
  const RumblePulse safe{Safe(pulse.low, 1.f), Safe(pulse.high, 1.f),
                         Safe(pulse.seconds, kMaxSeconds)};
  if (safe.seconds <= 0.f) return false;
  return sink->Rumble(safe);
}

}  // namespace engine
