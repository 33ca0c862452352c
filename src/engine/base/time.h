#pragma once

#include <cstdint>

namespace engine {

/// The engine clock. Game logic reads time only from here. Written by the frame loop once per
/// tick; read anywhere on the main thread.
class Time {
 public:
  /// Scaled game time in seconds since the engine started.
  static float time() { return static_cast<float>(s_Time); }
  /// Scaled duration of the current tick in seconds (0 while the time scale is 0). Inside
  /// FixedUpdate and the physics phase it is the physics sub-step, fixedDeltaTime().
  static float deltaTime() { return s_InFixedStep ? s_FixedDeltaTime : s_DeltaTime; }
  /// Real (unscaled) time in seconds since the engine started.
  static float unscaledTime() { return static_cast<float>(s_UnscaledTime); }
  /// Unscaled duration of the current tick in seconds.
  static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
  /// Multiplier applied to the fixed step for scaled time; 0 freezes the world.
  static float timeScale() { return s_TimeScale; }
  static void SetTimeScale(float scale) { s_TimeScale = scale < 0.f ? 0.f : scale; }
  /// Scaled and unscaled clocks at full precision, for timers that compare against them.
  static double timeAsDouble() { return s_Time; }
  static double unscaledTimeAsDouble() { return s_UnscaledTime; }
  /// Seconds per physics sub-step (the FixedUpdate period), unscaled.
  static float fixedDeltaTime() { return s_FixedDeltaTime; }
  /// Number of ticks started since the engine started (the first tick is frame 1).
  static std::int64_t frameCount() { return s_FrameCount; }

  /// Engine only: start a fresh clock (a new engine, or a test).
  static void Reset() {
    s_Time = s_UnscaledTime = 0.0;
    s_DeltaTime = s_UnscaledDeltaTime = 0.f;
    s_TimeScale = 1.f;
    s_FrameCount = 0;
    s_InFixedStep = false;
  }
  /// Engine only: the physics sub-step period.
  static void SetFixedDeltaTime(float seconds) { s_FixedDeltaTime = seconds; }
  /// Engine only: entering or leaving a physics sub-step.
  static void SetInFixedStep(bool inFixedStep) { s_InFixedStep = inFixedStep; }
  /// Engine only: begin a tick of `unscaledStep` seconds.
  static void BeginTick(float unscaledStep) {
    ++s_FrameCount;
    s_UnscaledDeltaTime = unscaledStep;
    s_DeltaTime = unscaledStep * s_TimeScale;
    s_UnscaledTime += unscaledStep;
    s_Time += s_DeltaTime;
  }

 private:
  // Accumulated in double so a long session does not lose sub-frame precision.
  static inline double s_Time = 0.0;
  static inline double s_UnscaledTime = 0.0;
  static inline float s_DeltaTime = 0.f;
  static inline float s_UnscaledDeltaTime = 0.f;
  static inline float s_TimeScale = 1.f;
  static inline float s_FixedDeltaTime = 0.02f;
  static inline bool s_InFixedStep = false;
  static inline std::int64_t s_FrameCount = 0;
};

}  // namespace engine
