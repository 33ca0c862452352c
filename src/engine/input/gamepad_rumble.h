#pragma once

namespace engine {

/// How the motors of a gamepad should run: `low` drives the heavy (low-frequency) motor and
/// `high` the light one, each 0 (still) to 1 (full), for `seconds`.
struct RumblePulse {
  float low = 0.f;
  float high = 0.f;
  float seconds = 0.f;
};

/// Where the game's rumble requests go. The window host installs one that drives the attached
/// pads; headless none is installed, and a request goes nowhere without a word. Main thread
/// only.
class GamepadRumble {
 public:
  static constexpr float kMaxSeconds = 2.f;  // a longer pulse is cut to this

  virtual ~GamepadRumble() = default;

  /// Starts `pulse` (already made safe) on every attached pad that can rumble, replacing what
  /// ran there; false when none could.
  virtual bool Rumble(const RumblePulse& pulse) = 0;

  /// The installed sink, or nullptr.
  static GamepadRumble* Current() { return s_Current; }
  /// Installs `sink` (nullptr removes it); the caller keeps it alive while installed.
  static void SetCurrent(GamepadRumble* sink) { s_Current = sink; }
  /// `pulse` made safe (each strength into 0..1, the length into 0..kMaxSeconds, anything not a
  /// number to 0) and sent to the installed sink; false without one or when no pad could rumble.
  static bool Request(const RumblePulse& pulse);

 private:
  static inline GamepadRumble* s_Current = nullptr;
};

}  // namespace engine
