/*
 * Turns work that finishes on a later frame into shared handles and completes it at one fixed
 * point. Create passes a stepper to the current queue's Add, which appends a new State; RunPhase
 * later steps the pending States, marks the finished ones done through Finish and then fires their
 * callbacks. SetProgress and Complete only write into the State, so a request to complete takes
 * effect when RunPhase reaches it. A queue has to be installed as current before work is
 * requested, or Create answers with an operation that has already failed.
 */
#include "engine/base/async_operation.h"

#include <exception>

#include "engine/base/log.h"

namespace engine {

AsyncOperation AsyncOperation::Create(Stepper stepper) {
  AsyncOperationQueue* queue = AsyncOperationQueue::Current();
  if (queue == nullptr) {
    Log::Error("AsyncOperation: no running engine; the operation fails");
    return Failed();
  }
  return queue->Add(std::move(stepper));
}

AsyncOperation AsyncOperation::CompleteAfterFrames(int frames) {
  // With 3 frames the count goes 2, 1, 0 over three phases and the third completes; 0 or a
  // negative count becomes 1 and completes at the first.
  int remaining = frames < 1 ? 1 : frames;
  return Create([remaining](AsyncOperation&) mutable { return --remaining <= 0; });
}

AsyncOperation AsyncOperation::CompleteWhen(std::function<bool()> condition) {
  return Create(
      [condition = std::move(condition)](AsyncOperation&) { return !condition || condition(); });
}

AsyncOperation AsyncOperation::Failed() {
  auto state = std::make_shared<State>();
  state->done = true;
  state->succeeded = false;
  return AsyncOperation(std::move(state));
}

void AsyncOperation::OnCompleted(CompletedCallback callback) {
  if (m_State == nullptr || !callback) return;
  if (!m_State->done) {
    m_State->callbacks.push_back(std::move(callback));
    return;
  }
  // The State's own list has already been fired, so the callback goes to the queue instead; with
  // no current queue it is dropped.
  if (AsyncOperationQueue* queue = AsyncOperationQueue::Current()) {
    queue->QueueLateCallback(m_State, std::move(callback));
  }
}

void AsyncOperation::SetProgress(float progress) {
  if (m_State == nullptr || m_State->done) return;
  m_State->progress = progress < 0.f ? 0.f : (progress > 1.f ? 1.f : progress);
}

void AsyncOperation::Complete(bool succeeded) {
  // The first request wins: after Complete(false), a later Complete(true) changes nothing.
  if (m_State == nullptr || m_State->done || m_State->completeRequested) return;
  m_State->completeRequested = true;
  m_State->requestedSuccess = succeeded;
}

AsyncOperationQueue::AsyncOperationQueue() {
  m_Pending.reserve(64);
  m_Stepping.reserve(64);
  m_LateCallbacks.reserve(16);
  m_RunningLateCallbacks.reserve(16);
}

AsyncOperation AsyncOperationQueue::Add(AsyncOperation::Stepper stepper) {
  auto state = std::make_shared<AsyncOperation::State>();
  state->stepper = std::move(stepper);
  state->serial = m_NextSerial++;
  m_Pending.push_back(state);
  return AsyncOperation(std::move(state));
}

void AsyncOperationQueue::Finish(AsyncOperation::State& state, bool succeeded) {
  state.done = true;
  state.succeeded = succeeded;
  // A failed operation keeps the last progress it reported.
  if (succeeded) state.progress = 1.f;
  // Frees whatever the stepper captured, even while handles to the operation live on.
  state.stepper = nullptr;
}

void AsyncOperationQueue::QueueLateCallback(const std::shared_ptr<AsyncOperation::State>& state,
                                            AsyncOperation::CompletedCallback callback) {
  m_LateCallbacks.emplace_back(state, std::move(callback));
}

void AsyncOperationQueue::RunPhase() {
  // Work on a copy of the list: callbacks and steppers may request new operations, which
  // wait for the next phase.
  m_Stepping.assign(m_Pending.begin(), m_Pending.end());
  for (const auto& state : m_Stepping) {
    if (state->done) continue;
    // If completion was requested before this point, the stepper is not run again.
    bool finished = state->completeRequested;
    bool succeeded = state->requestedSuccess;
    if (!finished && state->stepper) {
      AsyncOperation operation(state);
      try {
        finished = state->stepper(operation);
      } catch (const std::exception& error) {
        Log::Errorf("AsyncOperation: a step threw (%s); the operation fails", error.what());
        finished = true;
        succeeded = false;
      }
      // The stepper may have requested completion itself (for example as failed).
      if (!finished && state->completeRequested) finished = true;
      // A stepper that returns true without calling Complete succeeds, as requestedSuccess starts
      // true; Complete(false) makes it fail, and a throw fails it whatever was requested.
      if (state->completeRequested) succeeded = succeeded && state->requestedSuccess;
    }
    if (!finished) continue;
    Finish(*state, succeeded);
    AsyncOperation operation(state);
    // The operation is done now, so callbacks registered by these go through the late list.
    for (std::size_t i = 0; i < state->callbacks.size(); ++i) {
      AsyncOperation::CompletedCallback callback = std::move(state->callbacks[i]);
      try {
        callback(operation);
      } catch (const std::exception& error) {
        Log::Errorf("AsyncOperation: a completion callback threw (%s)", error.what());
      }
    }
    state->callbacks.clear();
  }
  m_Stepping.clear();
  // Operations added during the loop are not done yet, so they stay for the next phase.
  std::erase_if(m_Pending, [](const auto& state) { return state->done; });

  // Swapping first means that a late callback registering another one fills the other list, which
  // waits for the next phase and leaves this loop's iterators valid.
  m_RunningLateCallbacks.swap(m_LateCallbacks);
  for (auto& [state, callback] : m_RunningLateCallbacks) {
    try {
      callback(AsyncOperation(state));
    } catch (const std::exception& error) {
      Log::Errorf("AsyncOperation: a completion callback threw (%s)", error.what());
    }
  }
  m_RunningLateCallbacks.clear();
}

void AsyncOperationQueue::Clear() {
  m_Pending.clear();
  m_Stepping.clear();
  m_LateCallbacks.clear();
  m_RunningLateCallbacks.clear();
}

}  // namespace engine
