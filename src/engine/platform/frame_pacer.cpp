#include "engine/platform/frame_pacer.h"

#include <cmath>

namespace engine {

double FramePacer::PeriodForRefreshRate(int refreshHz) {
  const bool known = refreshHz >= kMinRefreshHz && refreshHz <= kMaxRefreshHz;
  return 1.0 / static_cast<double>(known ? refreshHz : kDefaultRefreshHz);
}

FramePacer::FramePacer(double periodSeconds)
    : m_Period(std::isfinite(periodSeconds) && periodSeconds > 0.0 ? periodSeconds : 0.0) {}

double FramePacer::WaitAfterFrame(double nowSeconds) {
  if (m_Period <= 0.0 || !std::isfinite(nowSeconds)) return 0.0;
  const double wait = m_NextStart - nowSeconds;
  // The first frame, one a whole period late, or a clock that jumped back: the cadence
  // starts again now. A frame only a little late (a busy system wakes sleepers late) starts
  // at once and keeps the cadence, so the rate holds without ever running two frames early.
  if (!m_Scheduled || wait <= -m_Period || wait > m_Period) {
    m_Scheduled = true;
    m_NextStart = nowSeconds + m_Period;
    return 0.0;
  }
  m_NextStart += m_Period;
  return wait > 0.0 ? wait : 0.0;
}

}  // namespace engine
