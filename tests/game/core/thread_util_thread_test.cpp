/*
 * Checks how callbacks queued from a worker or the main thread run on the main thread during
 * Engine::Tick, through the dispatcher that CreateIns makes. The queue is separate from the
 * dispatcher: work queued while none exists waits for the next one. That is why the fixture and
 * the first lifetime test create a dispatcher and tick once before they begin.
 */
#include "game/core/thread_util.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"

namespace {

using game::ThreadUtil;

// Callbacks run on the main thread only, so the log they write needs no lock;
// the sanitizer checks that the queue hand-over really orders those writes
// after the worker's pushes.
class ThreadUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine must come first, because CreateIns makes nothing without one.
    m_Engine = std::make_unique<engine::Engine>();
    // Work left queued by an earlier test would run in this one.
    ThreadUtil::CreateIns();
    m_Engine->Tick();
    m_Log.clear();
  }
  void TearDown() override { m_Engine.reset(); }

  void QueueFromWorker(std::vector<int> ids) {
    std::thread worker([this, ids] {
      for (int id : ids) ThreadUtil::RunInMainThread([this, id] { m_Log.push_back(id); });
    });
    // Joining means every id is queued before the caller goes on, so the next Tick must see them
    // all.
    worker.join();
  }

  std::unique_ptr<engine::Engine> m_Engine;
  std::vector<int> m_Log;
};

TEST_F(ThreadUtilTest, WorkerCallbacksRunNextFrameInQueueOrder) {
  QueueFromWorker({1, 2, 3});
  EXPECT_TRUE(m_Log.empty());
  m_Engine->Tick();
  EXPECT_EQ(m_Log, (std::vector<int>{1, 2, 3}));
  m_Engine->Tick();
  EXPECT_EQ(m_Log.size(), 3u);
}

TEST_F(ThreadUtilTest, CallbackQueuedFromACallbackRunsOneFrameLater) {
  ThreadUtil::RunInMainThread([this] {
    m_Log.push_back(1);
    // Queued while the queue is being run, so it waits for the next Tick. A callback that queues
    // itself again therefore can't hold up one frame forever.
    ThreadUtil::RunInMainThread([this] { m_Log.push_back(2); });
  });
  m_Engine->Tick();
  EXPECT_EQ(m_Log, std::vector<int>{1});
  m_Engine->Tick();
  EXPECT_EQ(m_Log, (std::vector<int>{1, 2}));
}

TEST_F(ThreadUtilTest, WorkQueuedWhileMainThreadTicksArrivesCompleteAndInOrder) {
  constexpr int kCount = 500;
  std::atomic<bool> done{false};
  std::thread worker([this, &done] {
    for (int i = 0; i < kCount; ++i) {
      ThreadUtil::RunInMainThread([this, i] { m_Log.push_back(i); });
      // Gives the main thread openings to tick between pushes, at i = 0, 50, 100 and so on up to
      // 450.
      if (i % 50 == 0) std::this_thread::yield();
    }
    done.store(true);
  });
  while (!done.load()) m_Engine->Tick();
  worker.join();
  // The worker may push its last callbacks and set done after the loop's last Tick has run the
  // queue, so one more Tick collects them.
  m_Engine->Tick();
  ASSERT_EQ(m_Log.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(m_Log[static_cast<std::size_t>(i)], i);
}

TEST(ThreadUtilLifetime, CallsBeforeTheDispatcherExistsAreKeptAndCreateInsIsIdempotent) {
  engine::Engine engine;
  // Drain anything an earlier test left, then drop the dispatcher so none
  // exists.
  ThreadUtil::CreateIns();
  engine.Tick();
  engine::GameObject::Destroy(ThreadUtil::instance()->gameObject());
  engine.Tick();
  ASSERT_EQ(ThreadUtil::instance(), nullptr);

  // The queued callback refers to this local, so the final Tick must run it before the test
  // returns.
  std::vector<int> log;
  std::thread worker([&log] { ThreadUtil::RunInMainThread([&log] { log.push_back(7); }); });
  worker.join();
  engine.Tick();
  EXPECT_TRUE(log.empty());

  // Two CreateIns calls may add only one object between them.
  const int objectsBefore = engine.objectCount();
  ThreadUtil::CreateIns();
  ThreadUtil* dispatcher = ThreadUtil::instance();
  ThreadUtil::CreateIns();
  EXPECT_EQ(ThreadUtil::instance(), dispatcher);
  EXPECT_EQ(engine.objectCount(), objectsBefore + 1);
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->gameObject()->name(), "ThreadUtil");

  engine.Tick();
  EXPECT_EQ(log, std::vector<int>{7});
}

TEST(ThreadUtilLifetime, CreateInsNeedsAPlayingEngine) {
  ThreadUtil::CreateIns();
  EXPECT_EQ(ThreadUtil::instance(), nullptr);
}

}  // namespace
