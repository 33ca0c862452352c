/*
 * Starts coroutines on a traced component and ticks the engine to check when each kind of wait
 * resumes and what ends a routine. A routine runs inside StartRoutine up to its first wait and is
 * then resumed from the engine's tick, after Update and the delayed calls and before LateUpdate.
 * Tests read progress from frame-stamped trace entries, counters, or a guard whose destructor
 * reports that the coroutine frame is gone. Variables that a routine reaches by pointer or
 * reference must outlive it, which decides where some tests stop their routines.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/async_operation.h"
#include "engine/base/routine.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/trace_component.h"
#include "support/log_capture.h"

namespace {

using engine::AsyncOperation;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::WaitFor;
using engine::WaitSeconds;
using engine::WaitSecondsRealtime;
using engine::WaitUntil;
using engine_test::Trace;
using engine_test::Traced;

// Frees its flag when the coroutine frame is destroyed, to show a stopped routine is cleaned up.
struct FrameGuard {
  // Written through when the coroutine frame dies, so the pointed-to flag has to live longer than
  // the routine.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// The label is taken by value so that it is kept in the coroutine frame across waits, while the
// trace is only referred to. With count 2, started at frame 0, it records steps 0 and 1 at frames
// 0 and 1 and the end at frame 2.
Routine Steps(Trace& trace, std::string label, int count) {
  for (int i = 0; i < count; ++i) {
    trace.Add(label + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
  }
  trace.Add(label + "-end@" + std::to_string(Time::frameCount()));
}

// Has no exit of its own, so the guard reports only when the frame is destroyed from outside. The
// count rises after each wait, which leaves it at 0 until the first resume.
Routine Guarded(bool* destroyed, int* resumes) {
  FrameGuard guard{destroyed};
  for (;;) {
    co_await NextFrame{};
    ++*resumes;
  }
}

class Routines : public testing::Test {
 protected:
  Routines() {
    owner = GameObject::Create("owner")->AddComponent<Traced>(trace, "owner");
    trace.Clear();
  }

  Trace trace;
  engine::Engine engine;
  Traced* owner = nullptr;
};

TEST_F(Routines, RunsSynchronouslyToTheFirstWaitThenOncePerTickAfterDelayedCalls) {
  owner->StartRoutine(Steps(trace, "r", 2));
  EXPECT_EQ(trace.Str(), "r0@0");
  // Scheduled after the routine was started and still run before it is resumed: the order within a
  // tick is fixed by phase, not by who asked first.
  owner->Invoke("call", 0.f, [&] { trace.Add("call"); });
  engine.Tick();
  EXPECT_EQ(trace.Str(), "r0@0 owner.Start owner.Update call r1@1 owner.LateUpdate");
  trace.Clear();
  engine.Tick();
  EXPECT_EQ(trace.Str(false), "r-end@2");
}

TEST_F(Routines, EachWaitResumesWhenItsConditionHolds) {
  bool flag = false;
  AsyncOperation operation = AsyncOperation::CompleteAfterFrames(3);
  int finishedAt[4] = {0, 0, 0, 0};
  // A lambda coroutine reaches its captures through the closure object, so these closures are
  // named locals that outlive the routines made from them.
  auto waitScaled = [&]() -> Routine {
    co_await WaitSeconds{0.5f};
    finishedAt[0] = static_cast<int>(Time::frameCount());
  };
  auto waitReal = [&]() -> Routine {
    co_await WaitSecondsRealtime{0.5f};
    finishedAt[1] = static_cast<int>(Time::frameCount());
  };
  auto waitUntil = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    finishedAt[2] = static_cast<int>(Time::frameCount());
  };
  auto waitFor = [&]() -> Routine {
    co_await WaitFor{operation};
    finishedAt[3] = static_cast<int>(Time::frameCount());
  };
  // Time scale 0.5: the scaled half second takes twice as long as the real one.
  Time::SetTimeScale(0.5f);
  owner->StartRoutine(waitScaled());
  owner->StartRoutine(waitReal());
  owner->StartRoutine(waitUntil());
  owner->StartRoutine(waitFor());
  for (int frame = 1; frame <= 70; ++frame) {
    if (frame == 10) flag = true;
    engine.Tick();
  }
  // At scale 0.5 a tick adds 0.5/60 s of scaled time, so 0.5 s takes 60 ticks, while the real-time
  // wait takes 30. The flag is set just before tick 10 and seen within it.
  EXPECT_EQ(finishedAt[0], 60);
  EXPECT_EQ(finishedAt[1], 30);
  EXPECT_EQ(finishedAt[2], 10);
  EXPECT_EQ(finishedAt[3], 3);  // the operation completes in frame 3's asynchronous phase
  EXPECT_EQ(engine.routines().runningCount(), 0);
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsOnly) {
  Time::SetTimeScale(0.f);
  bool scaledDone = false;
  bool realDone = false;
  auto scaled = [&]() -> Routine {
    co_await WaitSeconds{0.1f};
    scaledDone = true;
  };
  auto real = [&]() -> Routine {
    co_await WaitSecondsRealtime{0.1f};
    realDone = true;
  };
  owner->StartRoutine(scaled());
  owner->StartRoutine(real());
  // 30 ticks are 0.5 s of real time, five times what the unscaled wait needs.
  for (int i = 0; i < 30; ++i) engine.Tick();
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.f);
}

TEST_F(Routines, ChildRoutineRunsInsideItsParent) {
  auto child = [&]() -> Routine {
    trace.Add("child-start@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    trace.Add("child-end@" + std::to_string(Time::frameCount()));
  };
  auto parent = [&]() -> Routine {
    trace.Add("parent-start");
    // The child starts within this await and resumes the parent in the tick in which it ends, so
    // nesting costs no extra frame: both record frame 1.
    co_await child();
    trace.Add("parent-after@" + std::to_string(Time::frameCount()));
  };
  owner->StartRoutine(parent());
  EXPECT_EQ(trace.Str(), "parent-start child-start@0");
  engine.Tick();
  EXPECT_EQ(trace.Str(false), "parent-start child-start@0 owner.Start child-end@1 parent-after@1");
}

TEST_F(Routines, ChildExceptionReachesTheParentAndAnUncaughtOneEndsTheRoutine) {
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
  };
  bool caught = false;
  auto catching = [&]() -> Routine {
    try {
      // The child throws only after its own wait, so the exception surfaces here in the first
      // tick, not while the routine is being started.
      co_await failing();
    } catch (const std::runtime_error&) {
      caught = true;
    }
  };
  testing_support::LogCapture log;
  owner->StartRoutine(catching());
  const RoutineHandle uncaught = owner->StartRoutine("doomed", failing());
  engine.Tick();
  EXPECT_TRUE(caught);
  EXPECT_FALSE(owner->IsRoutineRunning(uncaught));
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Routine \"doomed\" on \"owner\" ended by an exception: child failed"),
            1);
}

TEST_F(Routines, StoppedRoutinesAreDestroyedAndNeverResumed) {
  for (const char* how : {"handle", "name", "all", "deactivate", "destroy", "disable"}) {
    SCOPED_TRACE(how);
    Traced* target = GameObject::Create(how)->AddComponent<Traced>(trace, how);
    bool destroyed = false;
    int resumes = 0;
    const RoutineHandle handle = target->StartRoutine("loop", Guarded(&destroyed, &resumes));
    engine.Tick();
    ASSERT_EQ(resumes, 1);
    // A std::string makes the comparisons below go by content; two const char pointers would
    // compare addresses.
    const std::string kind = how;
    if (kind == "handle") target->StopRoutine(handle);
    if (kind == "name") target->StopRoutine("loop");
    if (kind == "all") target->StopAllRoutines();
    if (kind == "deactivate") target->gameObject()->SetActive(false);
    if (kind == "destroy") GameObject::Destroy(target->gameObject());
    if (kind == "disable") target->SetEnabled(false);
    for (int i = 0; i < 3; ++i) engine.Tick();
    if (kind == "disable") {
      // Disabling only the component keeps its routines.
      EXPECT_EQ(resumes, 4);
      EXPECT_TRUE(engine.routines().IsRunning(handle));
      // The endless routine still holds pointers to this pass's locals, so it is stopped before
      // they go out of scope.
      target->StopAllRoutines();
      continue;
    }
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(destroyed);
    // Asked of the engine, because in the destroy case the component must no longer be used.
    EXPECT_FALSE(engine.routines().IsRunning(handle));
    if (kind == "deactivate") {
      target->gameObject()->SetActive(true);
      engine.Tick();
      EXPECT_EQ(resumes, 1);  // reactivation does not bring it back
    }
  }
}

TEST_F(Routines, StopByNameStopsEveryRoutineOfThatName) {
  bool destroyedA = false, destroyedB = false, destroyedC = false;
  int resumesA = 0, resumesB = 0, resumesC = 0;
  owner->StartRoutine("pair", Guarded(&destroyedA, &resumesA));
  owner->StartRoutine("pair", Guarded(&destroyedB, &resumesB));
  owner->StartRoutine("other", Guarded(&destroyedC, &resumesC));
  owner->StopRoutine("pair");
  engine.Tick();
  EXPECT_TRUE(destroyedA && destroyedB);
  EXPECT_FALSE(destroyedC);
  EXPECT_EQ(resumesC, 1);
  owner->StopAllRoutines();  // before the flags go out of scope
}

TEST_F(Routines, RoutineMayStopItselfAndStartOthers) {
  RoutineHandle self;
  int after = 0;
  auto selfStopping = [&]() -> Routine {
    // The handle is assigned only when StartRoutine returns, so the routine waits once before it
    // reads it.
    co_await NextFrame{};
    // Stopping itself does not cut the routine short: it runs on to the next wait, starts the
    // other routine on the way, and is never resumed from there.
    owner->StopRoutine(self);
    owner->StartRoutine(Steps(trace, "spawned", 1));
    co_await NextFrame{};
    ++after;
  };
  self = owner->StartRoutine(selfStopping());
  engine.Tick();
  engine.Tick();
  engine.Tick();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(trace.Str(false), "owner.Start spawned0@1 spawned-end@2");
}

TEST_F(Routines, RefusedOnAnInactiveObjectAndNullWhenFinishedAtOnce) {
  auto immediate = []() -> Routine { co_return; };
  // The routine ends inside StartRoutine, so there is nothing left for the handle to refer to as
  // running.
  EXPECT_FALSE(owner->IsRoutineRunning(owner->StartRoutine(immediate())));
  owner->gameObject()->SetActive(false);
  bool destroyed = false;
  int resumes = 0;
  EXPECT_FALSE(owner->StartRoutine(Guarded(&destroyed, &resumes)));
  owner->gameObject()->SetActive(true);
  // A refused routine is dropped, not queued until the object is active again.
  engine.Tick();
  EXPECT_EQ(resumes, 0);
}

TEST_F(Routines, ZeroSecondWaitInALoopAdvancesOncePerTick) {
  int laps = 0;
  auto spin = [&]() -> Routine {
    for (;;) {
      // A zero wait still suspends until the next tick. The first one is reached inside
      // StartRoutine, so five ticks give five laps.
      co_await WaitSeconds{0.f};
      ++laps;
    }
  };
  owner->StartRoutine(spin());
  for (int i = 0; i < 5; ++i) engine.Tick();
  EXPECT_EQ(laps, 5);
}

}  // namespace
