#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/game_object.h"

namespace {

using engine::NavGeometry;

// A stand-in for the raid level: a walled 120 x 120 m yard, four buildings with one door each
// and a scatter of shipping containers, at the places the level plan gives.
void AddWall(NavGeometry& g, float x0, float z0, float x1, float z1) {
  constexpr float kHalfThickness = 0.15f, kHalfHeight = 1.5f;  // metres
  const glm::vec3 center{(x0 + x1) * 0.5f, kHalfHeight, (z0 + z1) * 0.5f};
  const glm::vec3 half{std::max((x1 - x0) * 0.5f, kHalfThickness), kHalfHeight,
                       std::max((z1 - z0) * 0.5f, kHalfThickness)};
  g.AddBox(center, half);
}

// A building from (x0, z0) to (x1, z1) with a 2 m door in the middle of its south wall.
void AddBuilding(NavGeometry& g, float x0, float z0, float x1, float z1) {
  const float door = (x0 + x1) * 0.5f;
  AddWall(g, x0, z0, door - 1.f, z0);
  AddWall(g, door + 1.f, z0, x1, z0);
  AddWall(g, x0, z1, x1, z1);
  AddWall(g, x0, z0, x0, z1);
  AddWall(g, x1, z0, x1, z1);
}

NavGeometry FactoryYard() {
  NavGeometry g;
  g.AddBox({60.f, -0.1f, 60.f}, {60.f, 0.1f, 60.f});
  AddWall(g, 0.f, 0.f, 120.f, 0.f);
  AddWall(g, 0.f, 120.f, 120.f, 120.f);
  AddWall(g, 0.f, 0.f, 0.f, 120.f);
  AddWall(g, 120.f, 0.f, 120.f, 120.f);
  AddBuilding(g, 15.f, 80.f, 35.f, 100.f);   // west warehouse
  AddBuilding(g, 60.f, 102.f, 80.f, 116.f);  // north office
  AddBuilding(g, 55.f, 50.f, 65.f, 60.f);    // pump house
  AddBuilding(g, 94.f, 28.f, 110.f, 42.f);   // east depot
  const std::array<glm::vec4, 8> containers = {{{45.f, 60.f, 0.f, 0.f},
                                                {70.f, 40.f, 90.f, 0.f},
                                                {75.f, 62.f, 30.f, 0.f},
                                                {50.f, 30.f, 0.f, 0.f},
                                                {86.f, 56.f, 0.f, 0.f},
                                                {30.f, 50.f, 90.f, 0.f},
                                                {62.f, 80.f, 15.f, 0.f},
                                                {90.f, 90.f, 60.f, 0.f}}};
  for (const glm::vec4& c : containers) {
    g.AddBox({c.x, 1.3f, c.y}, {3.f, 1.3f, 1.2f}, engine::Quat::Euler(0.f, c.z, 0.f));
  }
  return g;
}

// Patrol waypoints, targets and exits of the level plan.
constexpr std::array<glm::vec3, 16> kPlaces = {{{8.f, 0.f, 8.f},
                                                {25.f, 0.f, 90.f},
                                                {70.f, 0.f, 108.f},
                                                {60.f, 0.f, 55.f},
                                                {102.f, 0.f, 35.f},
                                                {112.f, 0.f, 112.f},
                                                {112.f, 0.f, 8.f},
                                                {15.f, 0.f, 30.f},
                                                {40.f, 0.f, 70.f},
                                                {55.f, 0.f, 96.f},
                                                {95.f, 0.f, 80.f},
                                                {45.f, 0.f, 20.f},
                                                {90.f, 0.f, 45.f},
                                                {40.f, 0.f, 45.f},
                                                {110.f, 0.f, 70.f},
                                                {95.f, 0.f, 15.f}}};

struct Level {
  Level() { nav.LoadNavMesh(FactoryYard(), {}, false); }
  engine::Engine engine;
  engine::NavWorld nav{engine};
};

void BM_NavBake(benchmark::State& state) {
  const NavGeometry level = FactoryYard();
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMeshBuilder::Bake(level, {}));
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
  Level level;
  std::array<glm::vec3, engine::NavWorld::kMaxCorners> corners{};
  std::size_t pair = 0;
  float metres = 0.f;
  for (auto _ : state) {
    const glm::vec3& from = kPlaces[pair % kPlaces.size()];
    const glm::vec3& to = kPlaces[(pair * 7 + 3) % kPlaces.size()];
    metres += level.nav.CalculatePath(from, to, corners).length;
    ++pair;
  }
  benchmark::DoNotOptimize(metres);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavPath);

// One navigation step of N agents walking between the level's places.
void BM_NavAgents(benchmark::State& state) {
  Level level;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<std::size_t> next(count);
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* object = engine::GameObject::Create("agent");
    const glm::vec3 offset{static_cast<float>(i % 4) - 1.5f, 0.f,
                           static_cast<float>((i / 4) % 4) - 1.5f};
    object->transform()->SetPosition(kPlaces[i % kPlaces.size()] + offset);
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(i % 2 ? 1.5f : 4.f);
    next[i] = (i + 5) % kPlaces.size();
    agent->SetDestination(kPlaces[next[i]]);
    agents.push_back(agent);
  }
  for (auto _ : state) {
    level.nav.Step(1.f / 60.f);
    for (std::size_t i = 0; i < count; ++i) {
      if (agents[i]->remainingDistance() < 1.f) {
        next[i] = (next[i] + 3) % kPlaces.size();
        agents[i]->SetDestination(kPlaces[next[i]]);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavAgents)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
