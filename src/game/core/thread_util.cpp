#include "game/core/thread_util.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

// Room for a burst of service callbacks; beyond it a swap may allocate once and then the grown
// buffers circulate.
constexpr std::size_t kQueueReserve = 16;

struct MainThreadQueue {
  MainThreadQueue() { runCbList.reserve(kQueueReserve); }

  std::mutex lock;
  std::vector<std::function<void()>> runCbList;
  // Lets the per-frame step skip the lock when nothing was queued, without racing the writers.
  std::atomic<bool> pending{false};
};

// Created on first use from whichever thread gets there first (thread-safe static init), so a
// call made before the dispatcher exists has a queue to go to.
MainThreadQueue& Queue() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace

void ThreadUtil::CreateIns() {
  const engine::Engine* current = engine::Engine::Current();
  if (current == nullptr || !current->IsPlaying() || instance() != nullptr) return;
  engine::GameObject* object = engine::GameObject::Create("ThreadUtil");
  if (object == nullptr) return;
  _ins = engine::Handle<ThreadUtil>::From(object->AddComponent<ThreadUtil>());
  engine::GameObject::DontDestroyOnLoad(object);
}

void ThreadUtil::RunInMainThread(std::function<void()> callback) {
  if (!callback) return;
  MainThreadQueue& queue = Queue();
  std::lock_guard guard(queue.lock);
  queue.runCbList.push_back(std::move(callback));
  queue.pending.store(true, std::memory_order_release);
}

void ThreadUtil::Awake() {
  curRunCbList.reserve(kQueueReserve);
}

void ThreadUtil::Update() {
  // A stray second component must not steal the queue from the dispatcher.
  if (instance() != this) return;
  MainThreadQueue& queue = Queue();
  if (!queue.pending.load(std::memory_order_acquire)) return;
  {
    std::lock_guard guard(queue.lock);
    curRunCbList.clear();
    // The queue takes over this list's emptied buffer, so steady-state frames do not allocate.
    curRunCbList.swap(queue.runCbList);
    queue.pending.store(false, std::memory_order_relaxed);
  }
  // Run without the lock: a callback may queue more work, which waits for the next frame.
  for (std::function<void()>& callback : curRunCbList) {
    try {
      callback();
    } catch (const std::exception& e) {
      engine::Log::Errorf("ThreadUtil: a main-thread callback failed: %s", e.what());
    } catch (...) {
      engine::Log::Error("ThreadUtil: a main-thread callback failed");
    }
  }
  curRunCbList.clear();
}

}  // namespace game
