/*
 * Tests Activity, a switch that is started and stopped either by force or by trying, where a tryer
 * callback may refuse. Each test wires an activity to small helper objects that answer for the
 * tryers and count listener calls, then looks at the active flag, the time stamps, the parameter
 * and the log. The stamps come from the global engine clock, which the fixture resets around each
 * test and moves by hand.
 */
#include "game/core/activity.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::Activity;

// Compared with the logged text, so it has to match the warning given by TryStart character for
// character.
constexpr const char* kNoTryer = "[FRCUSTOM-EVENT-ACTIVITY] Start an activity which has no tryer";

// The delegate points at this object, so a counter has to stay alive and in place while an
// activity may still call it.
struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
  game::Delegate<void()> Callback() { return {this, &Counter::Hit}; }
};

// A tryer whose answer a test can change between calls. AskWith also records its argument, which
// shows what the activity passed on.
struct Gate {
  bool answer = true;
  int lastArg = -1;
  bool Ask() { return answer; }
  bool AskWith(int arg) {
    lastArg = arg;
    return answer;
  }
};

class ActivityTest : public ::testing::Test {
 protected:
  // The clock is shared by the whole process, so it is reset on both sides of a test to keep
  // stamps from depending on what ran before.
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override { engine::Time::Reset(); }
  // Moves the game clock so stamps are told apart from the zero they start at.
  static void Advance() { engine::Time::BeginTick(0.25f); }
};

// Two refused tries must give two warnings; reporting the missing tryer only the first time would
// fail here.
TEST_F(ActivityTest, TryStartWithoutTryerWarnsEveryTimeAndStaysInactive) {
  testing_support::LogCapture log;
  Activity<> activity;
  EXPECT_FALSE(activity.TryStart());
  EXPECT_FALSE(activity.TryStart());
  EXPECT_FALSE(activity.Active());
  EXPECT_EQ(log.Count(LogLevel::Warning, kNoTryer), 2);
}

// Each row runs one start and one stop. A forced operation without listeners changes the state but
// leaves its stamp at zero, while a tried one is stamped either way.
TEST_F(ActivityTest, ForcedOperationsStampOnlyWhenCallbacksRanTriedOnesAlways) {
  struct Case {
    const char* what;
    bool withCallbacks;
    bool tried;
    bool stamped;
  };
  const Case cases[] = {
      {"forced, no callbacks", false, false, false},
      {"forced, callbacks", true, false, true},
      {"tried, no callbacks", false, true, true},
      {"tried, callbacks", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Time::Reset();
    Activity<> activity;
    Gate gate;
    Counter started, stopped;
    activity.SetStartTryer({&gate, &Gate::Ask});
    activity.SetStopTryer({&gate, &Gate::Ask});
    if (c.withCallbacks) {
      activity.AddStartListener(started.Callback());
      activity.AddStopListener(stopped.Callback());
    }
    Advance();
    // The cast to void gives both branches the same type, which the conditional operator needs
    // here.
    c.tried ? (void)activity.TryStart() : activity.ForceStart();
    EXPECT_TRUE(activity.Active());
    Advance();
    c.tried ? (void)activity.TryStop() : activity.ForceStop();
    EXPECT_FALSE(activity.Active());
    // The clock moves 0.25 before the start and again before the stop, so stamped times are 0.25
    // and 0.5, both exact in a float.
    EXPECT_EQ(activity.LastStartTime(), c.stamped ? 0.25f : 0.f);
    EXPECT_EQ(activity.LastEndTime(), c.stamped ? 0.5f : 0.f);
    EXPECT_EQ(started.calls, c.withCallbacks ? 1 : 0);
    EXPECT_EQ(stopped.calls, c.withCallbacks ? 1 : 0);
  }
}

// The gate refuses, yet ForceStart goes through. The second ForceStart finds the activity active
// and calls nobody, so the count of 2 comes from one start with a listener held twice.
TEST_F(ActivityTest, ForcedOperationsIgnoreTheTryersAndRepeats) {
  Activity<> activity;
  Gate no{false};
  Counter started;
  activity.SetStartTryer({&no, &Gate::Ask});
  activity.AddStartListener(started.Callback());
  activity.AddStartListener(started.Callback());  // appended twice: called twice
  activity.ForceStart();
  activity.ForceStart();
  EXPECT_TRUE(activity.Active());
  EXPECT_EQ(started.calls, 2);
  EXPECT_FALSE(activity.TryStart());  // already active
}

// TryStop needs an active activity, a stop tryer and its consent; lacking one of them, it answers
// false and calls no listener.
TEST_F(ActivityTest, TryStopAnswersFalseUnlessItStopped) {
  struct Case {
    const char* what;
    bool startFirst;
    bool hasStopTryer;
    bool tryerAgrees;
    bool stops;
  };
  const Case cases[] = {
      {"inactive", false, true, true, false},
      {"no stop tryer", true, false, false, false},
      {"tryer refuses", true, true, false, false},
      {"tryer agrees", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    Activity<> activity;
    Gate gate{c.tryerAgrees};
    Counter stopped;
    if (c.hasStopTryer) activity.SetStopTryer({&gate, &Gate::Ask});
    activity.AddStopListener(stopped.Callback());
    if (c.startFirst) activity.ForceStart();
    const bool wasActive = activity.Active();
    EXPECT_EQ(activity.TryStop(), c.stops);
    EXPECT_EQ(activity.Active(), wasActive && !c.stops);
    EXPECT_EQ(stopped.calls, c.stops ? 1 : 0);
    // Unlike a start without a tryer, a stop without one is refused silently.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
  }
}

// The parameter goes 3 on the tried start, stays 3 after TryStop(4), becomes 5 and then 6 with the
// forced pair, and stays 6 when TryStart(7) is refused. The tryer still receives the 4 that is not
// stored.
TEST_F(ActivityTest, ParamFollowsStartsAndForcedStopsButNotTriedStops) {
  Activity<int> activity;
  Gate gate;
  activity.SetStartTryer({&gate, &Gate::AskWith});
  activity.SetStopTryer({&gate, &Gate::AskWith});
  EXPECT_TRUE(activity.TryStart(3));
  EXPECT_EQ(gate.lastArg, 3);
  EXPECT_EQ(activity.Param(), 3);
  EXPECT_TRUE(activity.TryStop(4));
  EXPECT_EQ(gate.lastArg, 4);
  EXPECT_EQ(activity.Param(), 3);
  activity.ForceStart(5);
  activity.ForceStop(6);
  EXPECT_EQ(activity.Param(), 6);
  gate.answer = false;
  EXPECT_FALSE(activity.TryStart(7));
  EXPECT_EQ(activity.Param(), 6);
}

// Setting a tryer replaces the one before it. If the first were still asked, its yes would let the
// start through.
TEST_F(ActivityTest, LastTryerSetIsTheOneAsked) {
  Activity<> activity;
  Gate yes{true}, no{false};
  activity.SetStartTryer({&yes, &Gate::Ask});
  activity.SetStartTryer({&no, &Gate::Ask});
  EXPECT_FALSE(activity.TryStart());
}

}  // namespace
