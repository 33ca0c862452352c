// Navigation on the loaded raid level: the bake of its obstacle geometry, path queries between
// its patrol waypoints, and one crowd step of agents patrolling across it.
#include <array>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/obstacle_geometry.h"
#include "engine/scene/game_object.h"
#include "level_fixture.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
constexpr float kWaypointReach = 2.f;  // metres; a patrol takes its next point within this

void BM_NavBake(benchmark::State& state) {
  bench_support::LoadedLevel level(false);
  engine::NavGeometry geometry;
  if (!level.ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  engine::CollectObstacleGeometry(*level.scene(), geometry);
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMeshBuilder::Bake(geometry, {}));
  state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
  bench_support::LoadedLevel level(true);
  const std::vector<glm::vec3> places = level.RouteWaypoints();
  if (!level.ok() || places.empty()) {
    state.SkipWithError("the level did not load");
    return;
  }
  std::array<glm::vec3, engine::NavWorld::kMaxCorners> corners{};
  std::size_t pair = 0;
  float metres = 0.f;
  for (auto _ : state) {
    const glm::vec3& from = places[pair % places.size()];
    const glm::vec3& to = places[(pair * 7 + 3) % places.size()];
    metres += level.nav()->CalculatePath(from, to, corners).length;
    ++pair;
  }
  state.counters["metres"] = metres / static_cast<float>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavPath);

// One navigation step of N agents patrolling the level's waypoints.
void BM_NavAgents(benchmark::State& state) {
  bench_support::LoadedLevel level(true);
  const std::vector<glm::vec3> places = level.RouteWaypoints();
  if (!level.ok() || places.empty()) {
    state.SkipWithError("the level did not load");
    return;
  }
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<std::size_t> next(count);
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* object = engine::GameObject::Create("agent");
    const glm::vec3 offset{static_cast<float>(i % 4) - 1.5f, 0.f,
                           static_cast<float>((i / 4) % 4) - 1.5f};
    object->transform()->SetPosition(places[i % places.size()] + offset);
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(i % 2 ? 1.5f : 4.f);
    next[i] = (i + 5) % places.size();
    agent->SetDestination(places[next[i]]);
    agents.push_back(agent);
  }
  for (auto _ : state) {
    level.nav()->Step(kFrameSeconds);
    for (std::size_t i = 0; i < count; ++i) {
      if (agents[i]->remainingDistance() < kWaypointReach) {
        next[i] = (next[i] + 1) % places.size();
        agents[i]->SetDestination(places[next[i]]);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavAgents)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
