#include "engine/platform/fixed_step_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

FixedStepClock::FixedStepClock(double stepSeconds, int maxTicksPerFrame)
    : m_Step(stepSeconds > 0.0 && std::isfinite(stepSeconds) ? stepSeconds : 1.0 / 60.0),
      m_MaxTicks(std::max(maxTicksPerFrame, 1)) {}

int FixedStepClock::Advance(double realSeconds) {
  if (std::isfinite(realSeconds) && realSeconds > 0.0) m_Accumulated += realSeconds;
  // A hair of tolerance so 1/60 s frames at a 1/60 s step do not alternate 0 and 2 ticks
  // from rounding.
  const double due = std::floor(m_Accumulated / m_Step + 1e-6);
  if (due <= 0.0) return 0;
  if (due > m_MaxTicks) {
    m_Dropped += static_cast<long long>(due) - m_MaxTicks;
    m_Accumulated = 0.0;
    return m_MaxTicks;
  }
  m_Accumulated = std::max(0.0, m_Accumulated - due * m_Step);
  return static_cast<int>(due);
}

}  // namespace engine
