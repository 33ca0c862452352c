#pragma once

#include <cstdint>

namespace engine {

class Engine;

/// Runs the logic with no window, no GL and no audio device: tick after tick as fast as the
/// machine allows. Nothing here touches SDL, so it works on a machine without a display.
class HeadlessHost {
 public:
  explicit HeadlessHost(Engine& engine) : m_Engine(engine) {}

  /// Runs `ticks` logic frames (none for 0 or less); stops early if the engine shuts down or
  /// RequestStop was called. Returns the ticks run.
  std::int64_t Run(std::int64_t ticks);
  /// Ends Run before its next tick; callable from inside a tick.
  void RequestStop() { m_StopRequested = true; }

 private:
  Engine& m_Engine;
  bool m_StopRequested = false;
};

}  // namespace engine
