// Navigation on the loaded raid level: the bake of its obstacle geometry, path queries between
// its patrol waypoints, and one crowd step of agents patrolling across it, beside the same step
// of a bare Detour crowd.
#include <array>
#include <vector>

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/nav/detour_crowd.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/obstacle_geometry.h"
#include "engine/scene/game_object.h"
#include "support/loaded_level.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
constexpr float kWaypointReach = 2.f;  // metres; a patrol takes its next point within this
// Patrols change as they walk, so both crowd benchmarks run the same stretch of them.
constexpr benchmark::IterationCount kPatrolSteps = 3000;

void BM_NavBake(benchmark::State& state) {
  testing_support::LoadedLevel level(false);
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
  testing_support::LoadedLevel level(true);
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

// N agents patrolling the level's waypoints: where each starts, how fast it walks and the
// waypoint it heads for first. Both crowd benchmarks drive exactly these agents.
struct Patrol {
  glm::vec3 start;
  float speed;  // metres per second
  std::size_t next;
};

// False, with the benchmark skipped, when the level did not load.
bool LoadPatrols(benchmark::State& state, testing_support::LoadedLevel& level,
                 std::vector<glm::vec3>& places, std::vector<Patrol>& patrols) {
  places = level.RouteWaypoints();
  if (!level.ok() || places.empty()) {
    state.SkipWithError("the level did not load");
    return false;
  }
  const auto count = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 offset{static_cast<float>(i % 4) - 1.5f, 0.f,
                           static_cast<float>((i / 4) % 4) - 1.5f};
    patrols.push_back(
        {places[i % places.size()] + offset, i % 2 ? 1.5f : 4.f, (i + 5) % places.size()});
  }
  return true;
}

// One navigation step of N agents patrolling the level's waypoints.
void BM_NavAgents(benchmark::State& state) {
  testing_support::LoadedLevel level(true);
  std::vector<glm::vec3> places;
  std::vector<Patrol> patrols;
  if (!LoadPatrols(state, level, places, patrols)) return;
  std::vector<engine::NavMeshAgent*> agents;
  for (const Patrol& patrol : patrols) {
    engine::GameObject* object = engine::GameObject::Create("agent");
    object->transform()->SetPosition(patrol.start);
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(patrol.speed);
    agent->SetDestination(places[patrol.next]);
    agents.push_back(agent);
  }
  for (auto _ : state) {
    level.nav()->Step(kFrameSeconds);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if (agents[i]->remainingDistance() < kWaypointReach) {
        patrols[i].next = (patrols[i].next + 1) % places.size();
        agents[i]->SetDestination(places[patrols[i].next]);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavAgents)->Arg(32)->Arg(128)->Iterations(kPatrolSteps)->Unit(benchmark::kMicrosecond);

// The yardstick for BM_NavAgents: the same level, agents, crowd tuning and patrols on a bare
// Detour crowd, its positions copied out as an engine would copy them to objects.
void BM_NavAgents_Detour(benchmark::State& state) {
  testing_support::LoadedLevel level(true);
  std::vector<glm::vec3> places;
  std::vector<Patrol> patrols;
  if (!LoadPatrols(state, level, places, patrols)) return;
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd->init(engine::NavWorld::kMaxAgents, engine::NavWorld::kMaxAgentRadius,
                   level.nav()->detourNavMesh())) {
    dtFreeCrowd(crowd);
    state.SkipWithError("the crowd did not start");
    return;
  }
  const dtObstacleAvoidanceParams avoidance = engine::detail::CrowdAvoidanceParams();
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const dtQueryFilter* filter = crowd->getFilter(0);
  auto headFor = [&](int index, const glm::vec3& target) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, &engine::NavWorld::kSearchExtents.x, filter, &ref, nearest);
    if (ref != 0) crowd->requestMoveTarget(index, ref, nearest);
  };

  const engine::NavMeshAgent defaults;
  std::vector<int> indices;
  for (const Patrol& patrol : patrols) {
    const dtCrowdAgentParams params = engine::detail::CrowdAgentParams(
        defaults.radius(), defaults.height(), defaults.acceleration(), patrol.speed,
        engine::detail::kMovingFlags);
    indices.push_back(crowd->addAgent(&patrol.start.x, &params));
    headFor(indices.back(), places[patrol.next]);
  }
  std::vector<glm::vec3> positions(patrols.size());
  for (auto _ : state) {
    crowd->update(kFrameSeconds, nullptr);
    for (std::size_t i = 0; i < patrols.size(); ++i) {
      const dtCrowdAgent* agent = crowd->getAgent(indices[i]);
      positions[i] = {agent->npos[0], agent->npos[1], agent->npos[2]};
      if (engine::detail::MeasureAlongCrowdCorners(*agent).distance < kWaypointReach) {
        patrols[i].next = (patrols[i].next + 1) % places.size();
        headFor(indices[i], places[patrols[i].next]);
      }
    }
    benchmark::DoNotOptimize(positions.data());
  }
  dtFreeCrowd(crowd);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavAgents_Detour)
    ->Arg(32)
    ->Arg(128)
    ->Iterations(kPatrolSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
