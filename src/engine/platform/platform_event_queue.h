#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

union SDL_Event;

namespace engine {

/// One raw platform event (an SDL_Event) with the real time it happened. Only engine code
/// that speaks SDL (input translation) looks inside, through sdl().
struct PlatformEvent {
  static constexpr std::size_t kStorageBytes = 56;  // sizeof(SDL_Event) in SDL 2
  alignas(8) std::array<std::byte, kStorageBytes> storage{};
  std::uint32_t timestampMs = 0;  // SDL ticks when it was received

  const SDL_Event& sdl() const;
  static PlatformEvent From(const SDL_Event& event);
};

/// Platform events waiting for the tick they belong to. The window host pushes what it polls
/// each display frame and, before each tick, releases the events that happened up to that
/// tick's point in real time; input code reads events() during EnginePhase::Input. Headless
/// runs have no queue (Current() is nullptr), so input falls back to scripts.
class PlatformEventQueue {
 public:
  static constexpr std::size_t kReservedEvents = 256;

  PlatformEventQueue();
  ~PlatformEventQueue();
  PlatformEventQueue(const PlatformEventQueue&) = delete;
  PlatformEventQueue& operator=(const PlatformEventQueue&) = delete;

  /// The queue of the open window, or nullptr.
  static PlatformEventQueue* Current() { return s_Current; }

  void Push(const PlatformEvent& event);
  /// Makes the pending events with timestamps at or before `upToMs` this tick's events, in
  /// the order pushed; later ones stay pending. Events of the previous tick are dropped.
  void BeginTick(std::uint32_t upToMs);
  /// This tick's events, oldest first.
  std::span<const PlatformEvent> events() const { return m_Current; }
  std::size_t pendingCount() const { return m_Pending.size(); }

 private:
  static inline PlatformEventQueue* s_Current = nullptr;
  std::vector<PlatformEvent> m_Pending;
  std::vector<PlatformEvent> m_Current;
};

}  // namespace engine
