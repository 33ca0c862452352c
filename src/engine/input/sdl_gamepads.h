#pragma once

#include "engine/input/gamepad_rumble.h"

namespace engine {

/// SDL's game controller subsystem for the window: while started, attached pads send their
/// sticks and buttons as events (opened as they arrive, see QueueSdlEvent) and rumble on
/// request. Installed as the current GamepadRumble while started. Main thread only.
class SdlGamepads final : public GamepadRumble {
 public:
  SdlGamepads() = default;
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;
  ~SdlGamepads() override { Stop(); }

  /// Starts the subsystem; false (logged once) when SDL refuses, and the game plays on without
  /// pads.
  bool Start();
  void Stop();
  bool started() const { return m_Started; }

  /// Every open pad that has motors runs `pulse`; false when there is none.
  bool Rumble(const RumblePulse& pulse) override;

 private:
  bool m_Started = false;
  bool m_ReportedFailure = false;
};

}  // namespace engine
