#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

/// Moves work from other threads onto the main thread. `RunInMainThread` may be called from any
/// thread at any time; the dispatcher's per-frame step runs what was queued before the step, in
/// queue order. A callback queued while those run waits for the next frame.
///
/// The queue belongs to the process, not to the dispatcher object, so work queued before
/// `CreateIns` (or while no dispatcher exists) is kept and runs once one does.
class ThreadUtil final : public engine::Component {
 public:
  /// The dispatcher, or nullptr.
  static ThreadUtil* instance() { return _ins.Get(); }

  /// Creates the dispatcher on its own object "ThreadUtil", kept across scene loads, if an
  /// engine is playing and no dispatcher exists; otherwise does nothing.
  static void CreateIns();

  /// Queues `callback` for the main thread. Safe from any thread; an empty callback is ignored.
  static void RunInMainThread(std::function<void()> callback);

 protected:
  void Awake() override;
  void Update() override;

 private:
  static inline engine::Handle<ThreadUtil> _ins;

  std::vector<std::function<void()>> curRunCbList;
};

}  // namespace game
