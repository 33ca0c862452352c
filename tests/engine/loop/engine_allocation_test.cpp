#include <gtest/gtest.h>

#include "engine/base/routine.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "support/alloc_counter.h"

namespace {

using engine::GameObject;

class Mover : public engine::Component {
 protected:
  void Update() override { transform()->Translate({0.f, 0.f, engine::Time::deltaTime()}); }
  void FixedUpdate() override { ++m_FixedSteps; }
  void LateUpdate() override { m_Seen = transform()->position().z; }

 private:
  int m_FixedSteps = 0;
  float m_Seen = 0.f;
};

engine::Routine Pulse(int& laps) {
  for (;;) {
    co_await engine::NextFrame{};
    co_await engine::WaitSeconds{0.05f};
    co_await engine::WaitSecondsRealtime{0.f};
    ++laps;
  }
}

TEST(EngineAllocation, SteadyStateTickAllocatesNothing) {
  engine::Engine engine;
  int laps = 0;
  int hookRuns = 0;
  engine.AddPhaseHook(engine::EnginePhase::Physics, [&hookRuns] { ++hookRuns; });
  engine.AddPhaseHook(engine::EnginePhase::Tweens, [&hookRuns] { ++hookRuns; });
  for (int i = 0; i < 200; ++i) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Mover>();
    GameObject::Create("child", root->transform())->AddComponent<Mover>();
    if (i % 20 == 0) root->GetComponent<Mover>()->StartRoutine("pulse", Pulse(laps));
  }
  for (int i = 0; i < 10; ++i) engine.Tick();  // starts, first waits, queues settle

  testing_support::AllocationCounter counter;
  for (int i = 0; i < 120; ++i) engine.Tick();
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_GT(laps, 100);
  EXPECT_GT(hookRuns, 200);
}

}  // namespace
