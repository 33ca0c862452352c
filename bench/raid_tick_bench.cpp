// One logic frame of the loaded raid level: with its own enemies and no player (the floor every
// raid stands on), and with a crowd of enemies fighting a player who keeps firing.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "engine/physics/physics_world.h"
#include "support/enemy_raid.h"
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

namespace {

constexpr int kFightSettleTicks = 300;  // five seconds: patrols under way, the first fights on
constexpr int kSampleTicks = 30;

// One whole logic tick of the loaded level with that many enemies in play (two zombies to each
// mercenary; most patrol, the scenario's pair and whoever hears or sees the player fight it)
// while the player fires about ten shots a second.
void BM_RaidTick(benchmark::State& state) {
  testing_support::EnemyRaid raid({.enemies = static_cast<int>(state.range(0))});
  if (!raid.ok()) {
    state.SkipWithError("the raid did not start");
    return;
  }
  for (int t = 0; t < kFightSettleTicks; ++t) raid.Tick();
  // Sampled twice a second: reading 128 states costs far less than the pause it would need.
  std::array<long long, 8> stateTicks{};
  long long samples = 0;
  for (auto _ : state) {
    raid.Tick();
    if (++samples % kSampleTicks != 0) continue;
    const std::array<int, 8> counts = raid.StateCounts();
    for (std::size_t i = 0; i < counts.size(); ++i) stateTicks[i] += counts[i];
  }
  const double ticks = static_cast<double>(samples / kSampleTicks);
  state.counters["enemies"] = static_cast<double>(raid.enemies().size());
  state.counters["resting"] = static_cast<double>(stateTicks[0] + stateTicks[1]) / ticks;
  state.counters["investigating"] =
      static_cast<double>(stateTicks[2] + stateTicks[3] + stateTicks[4]) / ticks;
  state.counters["fighting"] = static_cast<double>(stateTicks[5] + stateTicks[6]) / ticks;
  state.counters["dead"] = static_cast<double>(stateTicks[7]) / ticks;
}
BENCHMARK(BM_RaidTick)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
