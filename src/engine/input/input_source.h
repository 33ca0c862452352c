#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/replay_script.h"

namespace engine {

/// Where the input system gets a tick's platform events from.
class IInputSource {
 public:
  virtual ~IInputSource() = default;
  /// Appends the events that belong to tick `frame` to `out`, in order.
  virtual void Poll(std::int64_t frame, std::vector<InputEvent>& out) = 0;
};

/// Headless without a script: nothing happens.
class NullInputSource final : public IInputSource {
 public:
  void Poll(std::int64_t, std::vector<InputEvent>&) override {}
};

/// Events queued by the window host (or a test) between ticks; all of them belong to the next
/// tick. Capacity is fixed so a flood of motion events cannot grow memory mid-raid: past it,
/// further events of the same frame are dropped with one warning.
class LiveInputSource final : public IInputSource {
 public:
  static constexpr int kCapacity = 512;  // events per tick

  LiveInputSource() { m_Queue.reserve(kCapacity); }
  /// False (and one warning per tick) when the queue is full.
  bool Queue(const InputEvent& event);
  void Poll(std::int64_t frame, std::vector<InputEvent>& out) override;
  void Clear() { m_Queue.clear(); }

 private:
  std::vector<InputEvent> m_Queue;
  bool m_WarnedFull = false;
};

/// Plays a loaded ReplayScript: the events stamped F come out at tick F; events whose frame
/// passed before the script was installed come out at the first tick after.
class ReplayInputSource final : public IInputSource {
 public:
  explicit ReplayInputSource(ReplayScript script) : m_Script(std::move(script)) {}
  void Poll(std::int64_t frame, std::vector<InputEvent>& out) override;
  bool finished() const { return m_Next >= m_Script.entries().size(); }
  const ReplayScript& script() const { return m_Script; }

 private:
  ReplayScript m_Script;
  std::size_t m_Next = 0;
};

}  // namespace engine
