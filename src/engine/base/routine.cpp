/*
 * Turns each co_await inside a routine into a record on its promise: the kind of wait, plus the
 * frame, deadline, predicate, operation or child it depends on. The wait awaiters suspend without
 * scheduling anything, so whatever drives the handle must read that record to decide when to
 * resume.
 */
#include "engine/base/routine.h"

#include <cmath>

#include "engine/base/time.h"

namespace engine {
namespace {

double DelayOf(float seconds) {
  // A NaN deadline would fail every comparison, so NaN counts as no delay, as does -2.
  return std::isnan(seconds) || seconds < 0.f ? 0.0 : static_cast<double>(seconds);
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (m_Handle) m_Handle.destroy();
    // The exchange nulls the source, so only one Routine ever destroys the frame.
    m_Handle = std::exchange(other.m_Handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (m_Handle) m_Handle.destroy();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const NextFrame&) {
  wait = WaitKind::NextFrame;
  frame = Time::frameCount();
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const WaitSeconds& w) {
  wait = WaitKind::Seconds;
  until = Time::timeAsDouble() + DelayOf(w.seconds);
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(
    const WaitSecondsRealtime& w) {
  wait = WaitKind::Realtime;
  until = Time::unscaledTimeAsDouble() + DelayOf(w.seconds);
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil&& w) {
  wait = WaitKind::Until;
  predicate = std::move(w.predicate);
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitFor&& w) {
  wait = WaitKind::Operation;
  operation = std::move(w.operation);
  return {};
}

void Routine::promise_type::ChildAwaiter::await_suspend(CoroutineHandle parentHandle) noexcept {
  promise_type& parentPromise = parentHandle.promise();
  parentPromise.wait = WaitKind::Child;
  // These links do not own; the awaiter's Routine keeps the child frame alive during the await.
  parentPromise.child = child.m_Handle;
  child.m_Handle.promise().parent = parentHandle;
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  // Also reached without suspending, when the child was null or already done.
  if (child.m_Handle && child.m_Handle.promise().exception) {
    std::rethrow_exception(child.m_Handle.promise().exception);
  }
}

}  // namespace engine
