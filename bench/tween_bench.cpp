/*
 * Times one step of animation work at several loads: tweens advanced directly through their
 * manager, and animators advanced by whole engine ticks. Setup stays outside the timed loops, and
 * throughput is reported per tween or enemy asked for, so sizes can be compared. The tweens and
 * attack clips loop, so the load does not run out however many iterations are run.
 */
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr float kStep = 1.f / 60.f;  // seconds

// One step of N endless float tweens, with a scrambled text reveal and a sequence per 16.
void BM_TweenStep(benchmark::State& state) {
  engine::Engine engine;
  const auto count = static_cast<std::size_t>(state.range(0));
  // Sized once and never grown, because the tween callbacks keep references to its elements.
  std::vector<float> values(count, 0.f);
  std::string text;
  text.reserve(256);
  engine::Random rng(1);
  for (std::size_t i = 0; i < count; ++i) {
    float& v = values[i];
    engine::Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
    // These come on top of the N tweens: 64 adds 4 sequences and 4 text reveals, at i = 0, 16, 32
    // and 48. The items figure still counts only the 64.
    if (i % 16 == 0) {
      engine::Sequence::Create()
          .Append(engine::Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 2.f, 0.2f))
          .AppendInterval(0.1f)
          .SetLoops(-1);
      engine::Tween::ToText([&text] { return std::string_view(text); },
                            [&text](std::string_view s) { text.assign(s); },
                            "<color=#33FFDD>已经接近目标</color>", 1.f)
          .SetScramble(engine::ScrambleMode::All, rng)
          .SetLoops(-1);
    }
  }
  for (auto _ : state) engine::TweenManager::Instance().Step(kStep, kStep);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The endless tweens refer to values and text, so they must go before those locals are
  // destroyed.
  engine::TweenManager::KillAll();
}
BENCHMARK(BM_TweenStep)->Arg(64)->Arg(512);

// No transition leads out of Attack, so an animator that enters it keeps looping there.
constexpr const char* kEnemy = R"({
  "parameters": [{"name": "Attack", "type": "bool"}, {"name": "AttackPattern", "type": "float"}],
  "layers": [{"states": [
    {"name": "Rest", "clip": {"name": "Idle", "length": 2, "loop": true}},
    {"name": "Attack", "blend": {"parameter": "AttackPattern", "children": [
      {"threshold": 0, "clip": {"name": "A", "length": 1.3, "loop": true,
                                "events": [{"time": 0.45, "function": "OnAttackHit"}]}},
      {"threshold": 1, "clip": {"name": "B", "length": 1.3, "loop": true,
                                "events": [{"time": 0.45, "function": "OnAttackHit"}]}}]}}],
    "transitions": [
      {"from": "Rest", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]}]}]
})";

// Gives each enemy a receiver that does almost nothing, keeping the figure close to the animator's
// own cost.
class HitCounter final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  void OnAnimationEvent(std::string_view, int) override { ++hits; }
  int hits = 0;
};

// N attacking enemies' animators stepped by the engine's animator phase (a whole tick each).
void BM_AnimatorTick(benchmark::State& state) {
  engine::Engine engine;
  auto controller = engine::AnimatorController::Parse(kEnemy, "bench.json");
  const int attack = engine::Animator::StringToHash("Attack");
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* enemy = engine::GameObject::Create("enemy");
    auto* animator = enemy->AddComponent<engine::Animator>();
    enemy->AddComponent<HitCounter>();
    animator->SetController(controller);
    animator->SetBool(attack, true);
  }
  // One untimed tick keeps the new objects' first-tick work out of the measurement.
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorTick)->Arg(16)->Arg(256);

}  // namespace
