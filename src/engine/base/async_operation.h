#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// A shared handle to work that completes on a later frame (scene loads, asset loads). Copies
/// refer to the same operation. Operations become done only in the engine's asynchronous phase,
/// in request order, so completion is deterministic; completion callbacks fire there too.
/// A default-constructed handle is null: it reads as done and failed and never calls back.
class AsyncOperation {
 public:
  using CompletedCallback = std::function<void(const AsyncOperation&)>;
  /// Polled once per asynchronous phase until it returns true (done). It may set progress.
  using Stepper = std::function<bool(AsyncOperation&)>;

  AsyncOperation() = default;

  /// A pending operation driven by `stepper` (none: pending until Complete). Requires a
  /// running engine (a current queue); without one it is answered failed.
  static AsyncOperation Create(Stepper stepper = {});
  /// An operation that becomes done at the asynchronous phase `frames` ticks from now
  /// (`frames` below 1 counts as 1).
  static AsyncOperation CompleteAfterFrames(int frames);
  /// An operation that becomes done at the first asynchronous phase at which `condition`
  /// holds (checked from the next one on).
  static AsyncOperation CompleteWhen(std::function<bool()> condition);
  /// An operation that is already done and failed (what a refused request answers).
  static AsyncOperation Failed();

  /// False for a null handle.
  bool valid() const { return m_State != nullptr; }
  explicit operator bool() const { return valid(); }
  bool isDone() const { return m_State == nullptr || m_State->done; }
  /// Done and the work failed (also true for a null handle).
  bool failed() const { return m_State == nullptr || (m_State->done && !m_State->succeeded); }
  bool succeeded() const { return m_State != nullptr && m_State->done && m_State->succeeded; }
  /// 0..1; 1 once done and succeeded.
  float progress() const { return m_State == nullptr ? 0.f : m_State->progress; }

  /// Scene loads hold at progress 0.9 while this is false. Default true.
  bool allowSceneActivation() const { return m_State == nullptr || m_State->allowActivation; }
  void SetAllowSceneActivation(bool allow) {
    if (m_State != nullptr) m_State->allowActivation = allow;
  }

  /// Calls `callback` in the asynchronous phase at which the operation completes, after the
  /// callbacks registered before it; for an operation already done, at the next such phase.
  void OnCompleted(CompletedCallback callback);

  // Engine side (loaders): drive the operation.
  void SetProgress(float progress);
  /// Requests completion at the next asynchronous phase (or the current one, if it has not yet
  /// reached this operation). Ignored once done.
  void Complete(bool succeeded = true);

  friend bool operator==(const AsyncOperation& a, const AsyncOperation& b) {
    return a.m_State == b.m_State;
  }

 private:
  friend class AsyncOperationQueue;

  struct State {
    Stepper stepper;
    std::vector<CompletedCallback> callbacks;
    std::uint64_t serial = 0;  // request order
    float progress = 0.f;
    bool done = false;
    bool succeeded = false;
    bool completeRequested = false;
    bool requestedSuccess = true;
    bool allowActivation = true;
  };

  explicit AsyncOperation(std::shared_ptr<State> state) : m_State(std::move(state)) {}

  std::shared_ptr<State> m_State;
};

/// Engine side: the pending operations of one engine, completed in request order. The running
/// engine installs its queue as the current one, which is where new operations go.
class AsyncOperationQueue {
 public:
  AsyncOperationQueue();

  /// The queue of the running engine, or nullptr (none exists, or it has shut down).
  static AsyncOperationQueue* Current() { return s_Current; }
  static void SetCurrent(AsyncOperationQueue* queue) { s_Current = queue; }

  AsyncOperation Add(AsyncOperation::Stepper stepper);
  /// The asynchronous phase: steps every pending operation in request order, completes those
  /// that are done and fires their callbacks, then the callbacks registered on operations
  /// that were already done.
  void RunPhase();
  /// Drops every pending operation without completing it (engine shutdown).
  void Clear();
  int pendingCount() const { return static_cast<int>(m_Pending.size()); }

 private:
  friend class AsyncOperation;

  void Finish(AsyncOperation::State& state, bool succeeded);
  void QueueLateCallback(const std::shared_ptr<AsyncOperation::State>& state,
                         AsyncOperation::CompletedCallback callback);

  std::vector<std::shared_ptr<AsyncOperation::State>> m_Pending;  // request order
  std::vector<std::shared_ptr<AsyncOperation::State>> m_Stepping;
  std::vector<std::pair<std::shared_ptr<AsyncOperation::State>, AsyncOperation::CompletedCallback>>
      m_LateCallbacks;
  std::vector<std::pair<std::shared_ptr<AsyncOperation::State>, AsyncOperation::CompletedCallback>>
      m_RunningLateCallbacks;
  std::uint64_t m_NextSerial = 1;

  static inline AsyncOperationQueue* s_Current = nullptr;
};

}  // namespace engine
