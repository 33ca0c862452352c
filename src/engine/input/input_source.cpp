/*
 * Hands each tick its events: the live source empties its queue, the replay source moves a cursor
 * through its script.
 */
#include "engine/input/input_source.h"

#include "engine/base/log.h"

namespace engine {

bool LiveInputSource::Queue(const InputEvent& event) {
  if (static_cast<int>(m_Queue.size()) >= kCapacity) {
    if (!m_WarnedFull) {
      Log::Warningf("input: more than %d events in one tick; the rest are dropped", kCapacity);
      m_WarnedFull = true;
    }
    return false;
  }
  m_Queue.push_back(event);
  return true;
}

void LiveInputSource::Poll(std::int64_t, std::vector<InputEvent>& out) {
  out.insert(out.end(), m_Queue.begin(), m_Queue.end());
  m_Queue.clear();
  m_WarnedFull = false;
}

void ReplayInputSource::Poll(std::int64_t frame, std::vector<InputEvent>& out) {
  const auto entries = m_Script.entries();
  // Stops at the first later stamp, so entries must be in frame order; a first poll at tick 5
  // delivers stamps 3, 4 and 5.
  while (m_Next < entries.size() && entries[m_Next].frame <= frame) {
    out.push_back(entries[m_Next].event);
    ++m_Next;
  }
}

}  // namespace engine
