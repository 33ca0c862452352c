/*
 * Times an event call, a value change and a state machine step, each in a loop of its own. The
 * callbacks are bound to objects local to the benchmark function, so those must live as long as
 * whatever refers to them. Their results go to DoNotOptimize after the loop, so the compiler can't
 * drop the work.
 */
#include <array>

#include <benchmark/benchmark.h>

#include "game/core/custom_event.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/core/value.h"

namespace {

using game::CoreFrame::FSM_Tamu::CallBackOps;
using game::CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu;

struct Sink {
  int calls = 0;
  void On(int v) { calls += v; }
};

void BM_EventInvoke(benchmark::State& state) {
  const auto listeners = static_cast<std::size_t>(state.range(0));
  // 64 matches the largest Arg below; a larger one would index past the sinks.
  std::array<Sink, 64> sinks{};
  game::CustomEvent<int> event;
  for (std::size_t i = 0; i < listeners; ++i) event.AddListener({&sinks[i], &Sink::On});
  for (auto _ : state) event.Invoke(1);
  benchmark::DoNotOptimize(sinks[0].calls);
  // Items are listener calls, so with Arg(8) one Invoke counts as eight.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8)->Arg(64);

float Clamp(float, float requested) {
  return requested > 100.f ? 100.f : requested;
}

void BM_ValueSet(benchmark::State& state) {
  struct Listener {
    float last = 0.f;
    void On(float v) { last = v; }
  } listener;
  game::Value<float> health(100.f);
  health.SetFilter(&Clamp);
  health.AddChangeListener({&listener, &Listener::On});
  float requested = 0.f;
  for (auto _ : state) {
    health.Set(requested);
    // Climbs from 0 to 151, then restarts; for the 51 requests from 101 to 151 Clamp returns 100.
    requested = requested > 150.f ? 0.f : requested + 1.f;
  }
  benchmark::DoNotOptimize(listener.last);
}
BENCHMARK(BM_ValueSet);

enum class Six { Idle, Patrol, Chase, Attack, Search, Dead, Count };

void BM_UpdateFsmSixStates(benchmark::State& state) {
  struct Brain {
    int frame = 0;
    int entered = 0;
    // True at frames 0, 8, 16 and so on; Act has to advance frame, or the answer would not change.
    bool Every8() { return (frame & 7) == 0; }
    bool Never() { return false; }
    void Act() { ++frame; }
    void Enter() { ++entered; }
    void Exit() {}
  } brain;
  auto fsm = *FiniteStateMachine_Tamu<Six>::FromEnum();
  const std::array<Six, 6> all = {Six::Idle,   Six::Patrol, Six::Chase,
                                  Six::Attack, Six::Search, Six::Dead};
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The states form a ring: after Dead, (5 + 1) % 6 leads back to Idle.
    fsm.AddTransition(all[i], all[(i + 1) % all.size()], {&brain, &Brain::Every8});
    fsm.OperateStateCallBack(all[i], CallBackOps::AddActCallback, {&brain, &Brain::Act});
    fsm.OperateStateCallBack(all[i], CallBackOps::AddEnterCallback, {&brain, &Brain::Enter});
    fsm.OperateStateCallBack(all[i], CallBackOps::AddExitCallback, {&brain, &Brain::Exit});
  }
  fsm.AddAnyStateTransition(Six::Dead, {&brain, &Brain::Never}, {Six::Dead});
  fsm.SetDefaultState(Six::Idle);
  for (auto _ : state) fsm.UpdateFSM();
  benchmark::DoNotOptimize(brain.entered);
}
BENCHMARK(BM_UpdateFsmSixStates);

}  // namespace
