/*
 * Drives asynchronous operations through a real engine, one Tick per frame, and checks when they
 * finish and when their callbacks run. Operations change state during the engine's asynchronous
 * phase, so the tests request something, tick, and only then look. A shared list of strings
 * records the order of callbacks across operations.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/async_operation.h"
#include "engine/loop/engine.h"

namespace {

using engine::AsyncOperation;

TEST(AsyncOperations, CompleteInRequestOrderAndCallBackInRegistrationOrder) {
  engine::Engine engine;
  std::vector<std::string> order;
  AsyncOperation slow = AsyncOperation::CompleteAfterFrames(2);
  AsyncOperation fast = AsyncOperation::CompleteAfterFrames(1);
  bool ready = false;
  // The condition reads ready by reference, so the flag can be flipped between two ticks.
  AsyncOperation conditional = AsyncOperation::CompleteWhen([&] { return ready; });
  slow.OnCompleted([&](const AsyncOperation&) { order.push_back("slow1"); });
  slow.OnCompleted([&](const AsyncOperation&) { order.push_back("slow2"); });
  fast.OnCompleted(
      [&](const AsyncOperation& op) { order.push_back(op.succeeded() ? "fast" : "fast-failed"); });
  conditional.OnCompleted([&](const AsyncOperation&) { order.push_back("conditional"); });
  EXPECT_FALSE(fast.isDone());
  engine.Tick();
  EXPECT_TRUE(fast.isDone());
  EXPECT_FLOAT_EQ(fast.progress(), 1.f);
  EXPECT_FALSE(slow.isDone());
  ready = true;
  engine.Tick();
  // slow and conditional both finish in the second tick; slow comes first because it was requested
  // first.
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow1", "slow2", "conditional"}));

  // A callback registered on a finished operation fires at the next asynchronous phase.
  fast.OnCompleted([&](const AsyncOperation&) { order.push_back("late"); });
  EXPECT_EQ(order.size(), 4u);
  engine.Tick();
  EXPECT_EQ(order.back(), "late");
}

TEST(AsyncOperations, ExplicitCompletionFailureAndNullHandles) {
  engine::Engine engine;
  AsyncOperation manual = AsyncOperation::Create();
  manual.SetProgress(0.4f);
  engine.Tick();
  EXPECT_FALSE(manual.isDone());
  EXPECT_FLOAT_EQ(manual.progress(), 0.4f);
  manual.Complete(false);
  EXPECT_FALSE(manual.isDone());  // only the asynchronous phase completes operations
  engine.Tick();
  EXPECT_TRUE(manual.isDone());
  EXPECT_TRUE(manual.failed());

  const AsyncOperation null;
  EXPECT_FALSE(null.valid());
  // A default-built handle counts as done and failed, so code that waits for isDone() does not
  // wait forever on it.
  EXPECT_TRUE(null.isDone());
  EXPECT_TRUE(null.failed());
  EXPECT_TRUE(AsyncOperation::Failed().failed());
}

}  // namespace
