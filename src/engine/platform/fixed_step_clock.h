#pragma once

namespace engine {

/// Turns real time between display frames into whole logic ticks of a fixed step. Time that
/// does not make a whole tick carries over; after a stall, at most maxTicksPerFrame ticks run
/// and the rest is dropped, so a slow frame can never snowball into slower ones.
class FixedStepClock {
 public:
  /// `stepSeconds` must be > 0; `maxTicksPerFrame` is at least 1.
  FixedStepClock(double stepSeconds, int maxTicksPerFrame);

  /// Adds `realSeconds` (negative or non-finite counts as 0) and returns the ticks now due.
  int Advance(double realSeconds);
  /// Real seconds waiting towards the next tick, in [0, step).
  double pending() const { return m_Accumulated; }
  double step() const { return m_Step; }
  /// Ticks lost to the per-frame cap so far.
  long long droppedTicks() const { return m_Dropped; }

 private:
  double m_Step;
  int m_MaxTicks;
  double m_Accumulated = 0.0;
  long long m_Dropped = 0;
};

}  // namespace engine
