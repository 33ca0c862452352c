#pragma once

namespace engine {

/// How fast the window shows frames, for an on-screen readout. The window host feeds it the
/// real time between shown frames; headless nothing does and it reads 0. No outcome may depend
/// on it: the logic ticks at the fixed step whatever the display does. Main thread only.
class DisplayRate {
 public:
  static constexpr double kWindowSeconds = 0.5;  // real seconds each reading averages over

  /// Frames per second over the last whole window of real time; 0 before the first one ends.
  static float FramesPerSecond() { return s_FramesPerSecond; }
  /// One frame shown `realSeconds` after the one before; a negative or non-finite gap is
  /// ignored.
  static void NoteFrame(double realSeconds);
  /// A fresh count (a new engine, or a test).
  static void Reset();

 private:
  static inline float s_FramesPerSecond = 0.f;
  static inline double s_WindowSeconds = 0.0;  // real seconds of the window being counted
  static inline int s_WindowFrames = 0;
};

}  // namespace engine
