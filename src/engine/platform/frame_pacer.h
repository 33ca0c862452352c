#pragma once

namespace engine {

/// Keeps display frames to the display's rate where nothing else does: when the buffer swap
/// does not wait for the display (no vsync), a window would otherwise draw frames as fast as
/// it can, several per logic tick. Frames keep a fixed cadence: one that ends a little late
/// is followed at once and the cadence holds; one a whole period late restarts the cadence
/// from there, so lateness never turns into a burst.
/// Only real time goes in and out: the logic ticks never see it.
class FramePacer {
 public:
  static constexpr int kDefaultRefreshHz = 60;  // when the display does not say
  static constexpr int kMinRefreshHz = 20;      // reported rates outside this range are
  static constexpr int kMaxRefreshHz = 500;     // treated as unknown

  /// Seconds per display frame for a reported refresh rate (Hz; 0 or out of range means
  /// unknown and gives kDefaultRefreshHz).
  static double PeriodForRefreshRate(int refreshHz);

  /// `periodSeconds` <= 0 (or not finite) turns pacing off: every wait is 0.
  explicit FramePacer(double periodSeconds);

  /// Called once a frame has been drawn and shown, with the monotonic time now in seconds;
  /// returns the seconds to wait before the next frame starts (0 when it is due or late).
  double WaitAfterFrame(double nowSeconds);
  double period() const { return m_Period; }

 private:
  double m_Period;
  double m_NextStart = 0.0;  // when the next frame is due
  bool m_Scheduled = false;
};

}  // namespace engine
