/*
 * Ticks a real engine and compares an ordered trace to check when delayed calls run, in what
 * order, and what cancels them. Each test schedules closures on a traced component, advances a
 * counted number of ticks, then reads the trace or a captured flag. The counts rest on 60 ticks
 * per second, so a delay turns into an exact tick number.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/trace_component.h"

namespace {

using engine::GameObject;
using engine::Time;
using engine_test::Trace;
using engine_test::Traced;

class DelayedCalls : public testing::Test {
 protected:
  DelayedCalls() {
    owner = GameObject::Create("owner")->AddComponent<Traced>(trace, "owner");
    trace.Clear();
  }

  // Adding 0.5 before the cast rounds to the nearest tick: 0.25 s gives 15.5, cut to 15, and a
  // product just under a whole number does not lose a tick.
  void TickFor(float seconds) {
    const int ticks = static_cast<int>(seconds * 60.f + 0.5f);
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }

  Trace trace;
  engine::Engine engine;
  Traced* owner = nullptr;
};

TEST_F(DelayedCalls, DueCallsRunByDueTimeThenScheduleOrderAfterUpdate) {
  owner->Invoke("late", 0.5f, [&] { trace.Add("late"); });
  owner->Invoke("tie", 0.25f, [&] { trace.Add("tie1"); });
  owner->Invoke("tie", 0.25f, [&] { trace.Add("tie2"); });
  // Runs 14 ticks, 0.233 s, one short of the due time. Str(false) leaves out the Update and
  // LateUpdate entries that these ticks record.
  for (int i = 1; i < 15; ++i) engine.Tick();
  EXPECT_EQ(trace.Str(false), "owner.Start");
  trace.Clear();
  engine.Tick();  // 0.25 s: both calls that share the name run, after Update
  EXPECT_EQ(trace.Str(), "owner.Update tie1 tie2 owner.LateUpdate");
  EXPECT_TRUE(owner->IsInvoking("late"));
  EXPECT_FALSE(owner->IsInvoking("tie"));
  trace.Clear();
  TickFor(0.25f);
  EXPECT_EQ(trace.Str(false), "late");
}

TEST_F(DelayedCalls, CancelByNameCancelsEveryCallOfThatNameOnThatComponent) {
  Traced* other = GameObject::Create("other")->AddComponent<Traced>(trace, "other");
  owner->Invoke("a", 0.1f, [&] { trace.Add("a1"); });
  owner->Invoke("a", 0.2f, [&] { trace.Add("a2"); });
  owner->Invoke("b", 0.1f, [&] { trace.Add("b"); });
  other->Invoke("a", 0.1f, [&] { trace.Add("other-a"); });
  owner->CancelInvoke("a");
  EXPECT_FALSE(owner->IsInvoking("a"));
  EXPECT_TRUE(other->IsInvoking("a"));
  TickFor(0.5f);
  // "b" and "other-a" share a due time, so they run in the order they were scheduled, even across
  // components.
  EXPECT_EQ(trace.Str(false), "other.Awake other.OnEnable owner.Start other.Start b other-a");

  owner->Invoke("x", 0.1f, [&] { trace.Add("x"); });
  owner->Invoke("y", 0.1f, [&] { trace.Add("y"); });
  owner->CancelInvoke();
  EXPECT_FALSE(owner->IsInvoking());
}

TEST_F(DelayedCalls, ZeroSecondCallFromUpdateRunsInTheSameTickEvenWhenFrozen) {
  engine.Tick();
  Time::SetTimeScale(0.f);
  int pressedSeenByUpdate = 0;
  bool pressed = false;
  owner->onUpdate = [&] {
    // Checked before the press is set, so frame 2 cannot count its own press; only a release that
    // came after the next Update would raise the counter.
    if (pressed) ++pressedSeenByUpdate;
    if (Time::frameCount() == 2) {
      pressed = true;
      owner->Invoke("release", 0.f, [&] { pressed = false; });
    }
  };
  for (int i = 0; i < 3; ++i) engine.Tick();
  // Set in Update of frame 2 and cleared in the same tick: no Update sees it.
  EXPECT_EQ(pressedSeenByUpdate, 0);
  EXPECT_FALSE(pressed);
}

TEST_F(DelayedCalls, ScheduledFromADelayedCallWaitsForTheNextTick) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Scheduled while the due calls are being run, so this zero-second call must not join the pass
    // that is under way.
    owner->Invoke("again", 0.f, again);
  };
  owner->Invoke("again", 0.f, again);
  engine.Tick();
  engine.Tick();
  EXPECT_EQ(runs, 2);  // once per tick, not an endless loop
}

TEST_F(DelayedCalls, ScaledTimeDecidesWhenCallsAreDue) {
  struct Case {
    float scale;
    int ticksUntilRun;  // a 1-s call at 60 ticks per second
  };
  for (const Case c : {Case{1.f, 60}, Case{2.f, 30}, Case{0.5f, 120}}) {
    SCOPED_TRACE(c.scale);
    Time::SetTimeScale(c.scale);
    bool ran = false;
    // The delay counts from the current scaled time, so the cases can follow one another on one
    // engine. At scale 2 a tick adds 2/60 s, and 30 ticks make up the second.
    owner->Invoke("due", 1.f, [&] { ran = true; });
    for (int i = 1; i < c.ticksUntilRun; ++i) engine.Tick();
    EXPECT_FALSE(ran);
    engine.Tick();
    EXPECT_TRUE(ran);
  }
  Time::SetTimeScale(0.f);
  bool frozen = false;
  owner->Invoke("frozen", 0.1f, [&] { frozen = true; });
  TickFor(1.f);
  EXPECT_FALSE(frozen);
  EXPECT_TRUE(owner->IsInvoking("frozen"));
}

TEST_F(DelayedCalls, DeactivationCancelsAndReactivationDoesNotRestore) {
  bool ran = false;
  owner->Invoke("call", 0.1f, [&] { ran = true; });
  owner->SetEnabled(false);  // disabling only the component keeps the call
  EXPECT_TRUE(owner->IsInvoking("call"));
  owner->SetEnabled(true);
  owner->gameObject()->SetActive(false);
  EXPECT_FALSE(owner->IsInvoking("call"));
  owner->gameObject()->SetActive(true);
  TickFor(0.5f);
  EXPECT_FALSE(ran);

  owner->gameObject()->SetActive(false);
  owner->Invoke("ignored", 0.f, [&] { ran = true; });  // refused on an inactive object
  EXPECT_FALSE(owner->IsInvoking("ignored"));
}

TEST_F(DelayedCalls, DestroyCancelsPendingCalls) {
  bool ran = false;
  owner->Invoke("call", 0.5f, [&] { ran = true; });
  GameObject::Destroy(owner->gameObject());
  TickFor(1.f);
  EXPECT_FALSE(ran);
  // The flag only shows that the call did not run; the count shows that its entry is gone too.
  EXPECT_EQ(engine.invoker().pendingCount(), 0);
}

}  // namespace
