// One logic frame of the loaded raid level with nobody but the player in it: the floor every
// populated raid stands on, and what the physics world costs when nothing is fighting.
#include <benchmark/benchmark.h>

#include "engine/physics/physics_world.h"
#include "support/loaded_level.h"

namespace {

constexpr int kSettleTicks = 120;  // two seconds of frames: loot settles, the player lands

void BM_RaidTick_EmptyLevel(benchmark::State& state) {
  testing_support::LoadedLevel level(true);
  if (!level.ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (int t = 0; t < kSettleTicks; ++t) level.engine().Tick();
  for (auto _ : state) level.engine().Tick();
  const engine::PhysicsWorld& world = *engine::PhysicsWorld::Current();
  state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_RaidTick_EmptyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
