#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/base/async_operation.h"

namespace engine {

// The waits have constructors on purpose: g++ 12 mishandles aggregate temporaries inside
// `co_await` (it destroys a copy it never made), which would release an operation twice.

/// Resume at the delayed-call phase of the next tick.
struct NextFrame {
  NextFrame() {}
};
/// Resume once this many seconds of scaled time have passed (stands still at time scale 0).
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
};
/// Resume once this many seconds of unscaled time have passed.
struct WaitSecondsRealtime {
  explicit WaitSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
/// Resume at the first delayed-call phase at which `predicate` returns true.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
/// Resume at the first delayed-call phase after `operation` is done (at once for a null one).
struct WaitFor {
  explicit WaitFor(AsyncOperation op) : operation(std::move(op)) {}
  AsyncOperation operation;
};

/// A timed routine: a C++20 coroutine returning Routine. Inside it, `co_await` one of the waits
/// above, or another Routine (moved in) to run it as a child and continue when it finishes (its
/// exception, if any, is rethrown in the parent). Start it with Component::StartRoutine; a
/// Routine that is never started never runs, and destroying it destroys its frame.
class Routine {
 public:
  struct promise_type;
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    Seconds,
    Realtime,
    Until,
    Operation,
    Child
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(m_Handle); }
  bool done() const { return !m_Handle || m_Handle.done(); }

 private:
  friend class RoutineScheduler;

  explicit Routine(CoroutineHandle handle) : m_Handle(handle) {}

  CoroutineHandle m_Handle;
};

// Defined after Routine so the child awaiter can own the child routine.
struct Routine::promise_type {
  Routine get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { exception = std::current_exception(); }

  struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(CoroutineHandle) const noexcept {}
    void await_resume() const noexcept {}
  };
  struct ChildAwaiter {
    explicit ChildAwaiter(Routine&& c) : child(std::move(c)) {}
    Routine child;
    bool await_ready() const noexcept { return !child.m_Handle || child.m_Handle.done(); }
    void await_suspend(CoroutineHandle parent) noexcept;
    void await_resume();
  };

  WaitAwaiter await_transform(const NextFrame&);
  WaitAwaiter await_transform(const WaitSeconds& wait);
  WaitAwaiter await_transform(const WaitSecondsRealtime& wait);
  WaitAwaiter await_transform(WaitUntil&& wait);
  WaitAwaiter await_transform(WaitFor&& wait);
  ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter(std::move(child)); }

  WaitKind wait = WaitKind::None;
  std::int64_t frame = 0;  // NextFrame: the frame the wait began in
  double until = 0.0;      // Seconds / Realtime: clock value to reach
  std::function<bool()> predicate;
  AsyncOperation operation;
  CoroutineHandle child;
  CoroutineHandle parent;
  std::exception_ptr exception;
};

/// Identifies one started routine; null when the start was refused.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
  friend bool operator!=(RoutineHandle a, RoutineHandle b) { return a.id != b.id; }
};

}  // namespace engine
