#include "engine/base/display_rate.h"

#include <cmath>

namespace engine {

void DisplayRate::NoteFrame(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds < 0.0) return;
  s_WindowSeconds += realSeconds;
  ++s_WindowFrames;
  // Frames of an even rate add up to a hair under the window; they still close it.
  if (s_WindowSeconds < kWindowSeconds - 1e-9) return;
  s_FramesPerSecond = static_cast<float>(s_WindowFrames / s_WindowSeconds);
  s_WindowSeconds = 0.0;
  s_WindowFrames = 0;
}

void DisplayRate::Reset() {
  s_FramesPerSecond = 0.f;
  s_WindowSeconds = 0.0;
  s_WindowFrames = 0;
}

}  // namespace engine
