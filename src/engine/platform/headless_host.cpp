/*
 * Ticks the engine in a bare loop, checking for a stop before each tick.
 */
#include "engine/platform/headless_host.h"

#include "engine/loop/engine.h"

namespace engine {

std::int64_t HeadlessHost::Run(std::int64_t ticks) {
  std::int64_t ran = 0;
  while (ran < ticks && m_Engine.IsPlaying() && !m_StopRequested) {
    m_Engine.Tick();
    ++ran;
  }
  return ran;
}

}  // namespace engine
