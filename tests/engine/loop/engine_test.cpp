#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/async_operation.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/trace_component.h"
#include "support/log_capture.h"

namespace {

using engine::EnginePhase;
using engine::GameObject;
using engine::Time;
using engine_test::Trace;
using engine_test::Traced;

TEST(EngineFrame, PhasesRunInOrderAroundComponentSteps) {
  Trace trace;
  engine::Engine engine;
  Traced* a = GameObject::Create("a")->AddComponent<Traced>(trace, "a");
  a->Invoke("call", 0.f, [&] { trace.Add("delayed"); });
  const char* names[] = {"Input",  "Async",      "FirstFrame",   "Physics",
                         "Update", "Navigation", "DelayedCalls", "Animators",
                         "Tweens", "LateUpdate", "Teardown",     "Present"};
  for (int phase = 0; phase < engine::kEnginePhaseCount; ++phase) {
    engine.AddPhaseHook(static_cast<EnginePhase>(phase),
                        [&trace, name = names[phase]] { trace.Add(name); });
  }
  engine::AsyncOperation operation = engine::AsyncOperation::CompleteAfterFrames(1);
  operation.OnCompleted([&](const engine::AsyncOperation&) { trace.Add("completed"); });
  a->onDestroy = [&] { trace.Add("destroyed"); };
  a->onLateUpdate = [&] { GameObject::Destroy(a->gameObject()); };
  trace.Clear();
  engine.Tick();
  // 1/60 s is less than one 50 Hz physics sub-step, so the first tick has none.
  EXPECT_EQ(trace.Str(),
            "Input completed Async a.Start FirstFrame a.Update Update Navigation "
            "delayed DelayedCalls Animators Tweens a.LateUpdate LateUpdate "
            "a.OnDisable a.OnDestroy destroyed Teardown Present");
}

TEST(EngineFrame, PhysicsSubStepsAtFiftyHertzAndNoneWhileFrozen) {
  Trace trace;
  engine::Engine engine;
  Traced* a = GameObject::Create("a")->AddComponent<Traced>(trace, "a");
  a->traceFixed = true;
  int hookSteps = 0;
  float deltaInFixed = 0.f;
  engine.AddPhaseHook(EnginePhase::Physics, [&] {
    ++hookSteps;
    deltaInFixed = Time::deltaTime();
  });
  for (int i = 0; i < 60; ++i) engine.Tick();
  EXPECT_EQ(hookSteps, 50);
  EXPECT_FLOAT_EQ(deltaInFixed, 0.02f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60.f);

  Time::SetTimeScale(0.f);
  trace.Clear();
  for (int i = 0; i < 60; ++i) engine.Tick();
  EXPECT_EQ(hookSteps, 50);
  EXPECT_EQ(trace.Str().find("FixedUpdate"), std::string::npos);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  EXPECT_NE(trace.Str().find("a.Update"), std::string::npos);  // Update still runs

  Time::SetTimeScale(2.f);
  for (int i = 0; i < 30; ++i) engine.Tick();
  EXPECT_EQ(hookSteps, 100);
}

TEST(EngineFrame, HooksAddedOrRemovedWhileRunningTakeEffectSafely) {
  engine::Engine engine;
  std::vector<std::string> calls;
  engine::Engine::HookId second = 0;
  const engine::Engine::HookId first = engine.AddPhaseHook(EnginePhase::Update, [&] {
    calls.push_back("first");
    engine.RemovePhaseHook(second);
    engine.AddPhaseHook(EnginePhase::Update, [&] { calls.push_back("added"); });
  });
  second = engine.AddPhaseHook(EnginePhase::Update, [&] { calls.push_back("second"); });
  engine.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(engine.RemovePhaseHook(first));
  EXPECT_FALSE(engine.RemovePhaseHook(first));
  calls.clear();
  engine.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EngineFrame, EachEngineStartsAFreshClockAndHandlesDoNotCrossEngines) {
  engine::Handle<GameObject> stale;
  {
    engine::Engine engine;
    Time::SetTimeScale(0.5f);
    stale = GameObject::Create("old")->handle();
    for (int i = 0; i < 10; ++i) engine.Tick();
    EXPECT_EQ(engine::Engine::Current(), &engine);
  }
  EXPECT_EQ(engine::Engine::Current(), nullptr);
  EXPECT_EQ(stale.Get(), nullptr);
  engine::Engine engine;
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0.f);
  EXPECT_EQ(Time::timeScale(), 1.f);
  GameObject* fresh = GameObject::Create("new");
  EXPECT_EQ(stale.Get(), nullptr);  // same slot, new spawn id
  EXPECT_EQ(fresh->handle().Get(), fresh);
  engine.SetFixedStep(0.05f);
  engine.Tick();
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
}

// Scene objects and operations find the engine only while it exists and plays: before it, after
// its shutdown and after its end they are refused instead of reaching a stale engine.
TEST(EngineFrame, ObjectsAndOperationsReachOnlyAPlayingEngine) {
  testing_support::LogCapture log;
  EXPECT_EQ(GameObject::Create("early"), nullptr);
  EXPECT_TRUE(engine::AsyncOperation::Create().failed());
  {
    engine::Engine engine;
    EXPECT_NE(GameObject::Create("live"), nullptr);
    EXPECT_FALSE(engine::AsyncOperation::Create().isDone());
    engine.Shutdown();
    EXPECT_EQ(GameObject::Create("stopped"), nullptr);
    EXPECT_TRUE(engine::AsyncOperation::Create().failed());
  }
  EXPECT_EQ(GameObject::Create("late"), nullptr);
  EXPECT_TRUE(engine::AsyncOperation::Create().failed());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 6);
}

TEST(EngineFrame, ShutdownFromInsideATickWaitsForTheTickToEnd) {
  Trace trace;
  engine::Engine engine;
  Traced* a = GameObject::Create("a")->AddComponent<Traced>(trace, "a");
  a->onUpdate = [&] { engine.Shutdown(); };
  engine.Tick();
  EXPECT_FALSE(engine.IsPlaying());
  EXPECT_EQ(trace.Str(),
            "a.Awake a.OnEnable a.Start a.Update a.LateUpdate a.OnDisable a.OnDestroy");
  engine.Tick();  // ignored
  testing_support::LogCapture log;
  EXPECT_EQ(GameObject::Create("late"), nullptr);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
