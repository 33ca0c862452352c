/*
 * Tests Attempt, an action that asks an optional tryer for permission and then calls its
 * listeners. Listeners append their names to a string in the fixture, so one comparison shows who
 * ran, in what order and with which arguments. The time stamp tells whether an attempt counted as
 * executed.
 */
#include "game/core/attempt.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/time.h"

namespace {

using game::Attempt;

struct Listener {
  std::string* log;
  char name;
  void On() { *log += name; }
  // Writes the name and the sum of the arguments: 1 and 2 give "a3".
  void OnArgs(float x, int n) { *log += name + std::to_string(static_cast<int>(x) + n); }
};

class AttemptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    // Puts the clock at 0.5, so a stamp can be told from the initial zero.
    engine::Time::BeginTick(0.5f);
  }
  void TearDown() override { engine::Time::Reset(); }
  std::string log;
  Listener a{&log, 'a'}, b{&log, 'b'};
};

// Without a tryer Try succeeds even when there is nobody to call, but it leaves the stamp at zero
// until a listener exists.
TEST_F(AttemptTest, PlainAttemptSucceedsWithoutTryerAndStampsOnlyWithListeners) {
  Attempt<> attempt;
  EXPECT_TRUE(attempt.Try());
  EXPECT_EQ(attempt.LastExecutionTime(), 0.f);
  attempt.AddListener({&a, &Listener::On});
  EXPECT_TRUE(attempt.Try());
  EXPECT_EQ(log, "a");
  EXPECT_EQ(attempt.LastExecutionTime(), 0.5f);
}

TEST_F(AttemptTest, RefusingTryerRunsNothing) {
  Attempt<> attempt;
  attempt.AddListener({&a, &Listener::On});
  attempt.SetTryer([] { return false; });
  EXPECT_FALSE(attempt.Try());
  EXPECT_EQ(log, "");
  EXPECT_EQ(attempt.LastExecutionTime(), 0.f);
  attempt.SetTryer([] { return true; });
  EXPECT_TRUE(attempt.Try());
  EXPECT_EQ(log, "a");
}

// With parameters, a missing tryer means refusal, the reverse of the plain form. The tryer sees
// the arguments too: 8 + 5 is not below 10 and is refused, 1 + 2 passes.
TEST_F(AttemptTest, GenericAttemptFailsWithoutTryerAndPassesArgumentsOtherwise) {
  Attempt<float, int> attempt;
  attempt.AddListener({&a, &Listener::OnArgs});
  EXPECT_FALSE(attempt.Try(1.f, 2));
  EXPECT_EQ(log, "");
  attempt.SetTryer([](float x, int n) { return x + static_cast<float>(n) < 10.f; });
  EXPECT_FALSE(attempt.Try(8.f, 5));
  EXPECT_TRUE(attempt.Try(1.f, 2));
  EXPECT_EQ(log, "a3");
  EXPECT_EQ(attempt.LastExecutionTime(), 0.5f);

  Attempt<float> single;
  EXPECT_FALSE(single.Try(1.f));
  single.SetTryer([](float) { return true; });
  EXPECT_TRUE(single.Try(1.f));
  EXPECT_EQ(single.LastExecutionTime(), 0.f);  // no listeners: not stamped
}

// Adding a, b and a again leaves b, a. The log is not cleared, so after b is removed the second
// try appends one "a" to "ba".
TEST_F(AttemptTest, ListenerIsKeptOnceAndReAddingMovesItLast) {
  Attempt<> attempt;
  attempt.AddListener({&a, &Listener::On});
  attempt.AddListener({&b, &Listener::On});
  attempt.AddListener({&a, &Listener::On});
  attempt.Try();
  EXPECT_EQ(log, "ba");
  attempt.RemoveListener({&b, &Listener::On});
  attempt.Try();
  EXPECT_EQ(log, "baa");
}

}  // namespace
