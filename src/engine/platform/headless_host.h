#pragma once

#include <cstdint>

namespace engine {

class Engine;

/// Runs the logic with no window, no GL and no audio device: tick after tick as fast as the
/// machine allows. Nothing here touches SDL, so it works on a machine without a display.
class HeadlessHost {
 public:
  explicit HeadlessHost(Engine& engine) : m_Engine(engine) {}

  /// Runs `ticks` logic frames (none for 0 or less); stops early if the engine shuts down.
  /// Returns the ticks run.
  std::int64_t Run(std::int64_t ticks);

 private:
  Engine& m_Engine;
};

}  // namespace engine
