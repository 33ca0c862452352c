#include "game/core/delegate.h"

#include <gtest/gtest.h>

#include "game/core/custom_event.h"

namespace {

struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
  void Other() {}
};

int g_FreeCalls = 0;
void FreeHit() { ++g_FreeCalls; }

game::Delegate<void()> MakeCaptureless() {
  return [] { ++g_FreeCalls; };
}

TEST(Delegate, MadeAfreshFromTheSameTargetCompareEqual) {
  Counter a, b;
  using D = game::Delegate<void()>;
  EXPECT_TRUE(D(&a, &Counter::Hit) == D(&a, &Counter::Hit));
  EXPECT_FALSE(D(&a, &Counter::Hit) == D(&a, &Counter::Other));
  EXPECT_FALSE(D(&a, &Counter::Hit) == D(&b, &Counter::Hit));
  EXPECT_TRUE(D(FreeHit) == D(FreeHit));
  // Two delegates of one captureless lambda expression are the same listener.
  EXPECT_TRUE(MakeCaptureless() == MakeCaptureless());
  auto capturing = [](Counter* c) { return D([c] { c->Hit(); }); };
  EXPECT_TRUE(capturing(&a) == capturing(&a));
  EXPECT_FALSE(capturing(&a) == capturing(&b));
}

TEST(Delegate, CapturelessLambdaListenerIsRemovedByAFreshCopy) {
  g_FreeCalls = 0;
  game::CustomEvent<> event;
  event.AddListener(MakeCaptureless());
  event.AddListener(MakeCaptureless());  // a duplicate: still one listener
  event.Invoke();
  EXPECT_EQ(g_FreeCalls, 1);
  event.RemoveListener(MakeCaptureless());
  event.Invoke();
  EXPECT_EQ(g_FreeCalls, 1);
}

}  // namespace
