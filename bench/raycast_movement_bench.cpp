// A ray right after one collider moved, in a world holding N moving colliders: what a shot costs
// while a crowd stands about. Only the collider that moved should need re-reading.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {

constexpr float kSpacing = 2.f;  // metres between the standing colliders
constexpr float kCrowdX = 20.f;  // metres; the crowd stands beside the shot, not in its way

void BM_Raycast_AfterMovement(benchmark::State& state) {
  engine::Engine engine;
  engine::PhysicsWorld world;
  engine::GameObject* floor = engine::GameObject::Create("floor");
  floor->transform()->SetPosition({0.f, -0.5f, 0.f});
  auto* floorBox = floor->AddComponent<engine::BoxCollider>();
  floorBox->SetSize({400.f, 1.f, 400.f});
  floorBox->SetStatic(true);

  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Transform*> standing;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* object = engine::GameObject::Create("standing");
    object->transform()->SetPosition({kCrowdX + static_cast<float>(i % 32) * kSpacing, 1.f,
                                      static_cast<float>(i / 32) * kSpacing});
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    standing.push_back(object->transform());
  }
  engine::GameObject* walker = engine::GameObject::Create("walker");
  walker->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
  engine.Tick();

  float x = 0.f;
  int hits = 0;
  for (auto _ : state) {
    x = x > 10.f ? 0.f : x + 0.01f;
    walker->transform()->SetPosition({x, 1.f, 0.f});
    engine::RaycastHit hit;
    hits += world.Raycast({x, 1.f, -5.f}, {0.f, 0.f, 1.f}, 50.f, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["moving"] = count + 1;
}
BENCHMARK(BM_Raycast_AfterMovement)->Arg(0)->Arg(64)->Arg(256)->Arg(1024);

}  // namespace
