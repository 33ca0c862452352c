/*
 * Holds copies of raw SDL events until their tick: Push adds to the pending list, and BeginTick
 * replaces the current list with the leading events that are due.
 */
#include "engine/platform/platform_event_queue.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL_events.h>

namespace engine {

static_assert(sizeof(SDL_Event) <= PlatformEvent::kStorageBytes);
static_assert(alignof(SDL_Event) <= 8);

const SDL_Event& PlatformEvent::sdl() const {
  return *reinterpret_cast<const SDL_Event*>(storage.data());
}

PlatformEvent PlatformEvent::From(const SDL_Event& event) {
  PlatformEvent out;
  std::memcpy(out.storage.data(), &event, sizeof event);
  out.timestampMs = event.common.timestamp;
  return out;
}

PlatformEventQueue::PlatformEventQueue() {
  m_Pending.reserve(kReservedEvents);
  m_Current.reserve(kReservedEvents);
  // A second queue leaves the first registered; the destructor clears the pointer only if it is
  // its own.
  if (s_Current == nullptr) s_Current = this;
}

PlatformEventQueue::~PlatformEventQueue() {
  if (s_Current == this) s_Current = nullptr;
}

void PlatformEventQueue::Push(const PlatformEvent& event) {
  m_Pending.push_back(event);
}

void PlatformEventQueue::BeginTick(std::uint32_t upToMs) {
  m_Current.clear();
  // Stable: an event stays behind everything pushed before it, whatever the timestamps say.
  auto firstLate =
      std::find_if(m_Pending.begin(), m_Pending.end(),
                   [upToMs](const PlatformEvent& e) { return e.timestampMs > upToMs; });
  // With timestamps 10, 30, 20 and a limit of 25, only 10 moves; 20 waits behind 30.
  m_Current.insert(m_Current.end(), m_Pending.begin(), firstLate);
  m_Pending.erase(m_Pending.begin(), firstLate);
}

}  // namespace engine
