// Hit-scan rays through the engine's physics world against the same rays through a bare Bullet
// world built from the same greybox level, so the engine's own cost per query shows.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/physics/bullet_baseline.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace {

constexpr float kLevelSize = 120.f;  // metres, square
constexpr float kRayLength = 100.f;  // metres, the muzzle's hit-scan reach
constexpr int kRayCount = 256;
constexpr int kObstacleLayer = 8;
constexpr int kSettleTicks = 60;  // one second of frames before measuring, 50 physics steps

struct BoxSpec {
  glm::vec3 center;
  glm::vec3 size;
};

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

/// A walled yard with a floor, containers and low walls: `count` boxes in all.
std::vector<BoxSpec> Greybox(int count) {
  std::vector<BoxSpec> boxes;
  const float h = kLevelSize * 0.5f;
  boxes.push_back({{h, -0.5f, h}, {kLevelSize, 1.f, kLevelSize}});
  boxes.push_back({{h, 2.f, 0.f}, {kLevelSize, 4.f, 0.5f}});
  boxes.push_back({{h, 2.f, kLevelSize}, {kLevelSize, 4.f, 0.5f}});
  boxes.push_back({{0.f, 2.f, h}, {0.5f, 4.f, kLevelSize}});
  boxes.push_back({{kLevelSize, 2.f, h}, {0.5f, 4.f, kLevelSize}});
  engine::Random random(7);
  while (static_cast<int>(boxes.size()) < count) {
    const bool container = random.Range(0, 2) == 0;
    const glm::vec3 size =
        container ? glm::vec3(2.4f, 2.6f, 6.f) : glm::vec3(random.Range(1.f, 8.f), 1.2f, 0.3f);
    const glm::vec3 at(random.Range(4.f, kLevelSize - 4.f), size.y * 0.5f,
                       random.Range(4.f, kLevelSize - 4.f));
    boxes.push_back({at, random.Range(0, 2) == 0 ? size : glm::vec3(size.z, size.y, size.x)});
  }
  return boxes;
}

/// Shots from standing height in every direction, a little up or down.
std::vector<Ray> Shots() {
  std::vector<Ray> rays;
  engine::Random random(11);
  for (int i = 0; i < kRayCount; ++i) {
    const glm::vec3 origin(random.Range(5.f, kLevelSize - 5.f), 1.6f,
                           random.Range(5.f, kLevelSize - 5.f));
    const glm::vec3 direction = glm::normalize(
        glm::vec3(random.Range(-1.f, 1.f), random.Range(-0.1f, 0.1f), random.Range(-1.f, 1.f)));
    rays.push_back({origin, direction});
  }
  return rays;
}

void RunEngineRays(benchmark::State& state, int movingActors) {
  engine::Engine engine;
  engine::Layers::Define(kObstacleLayer, "Obstacle");
  engine::Layers::Define(kObstacleLayer + 1, "Zombie");
  engine::Layers::Define(kObstacleLayer + 2, "Mercenary");
  engine::PhysicsWorld world;
  for (const BoxSpec& spec : Greybox(static_cast<int>(state.range(0)))) {
    engine::GameObject* object = engine::GameObject::Create("box");
    object->SetLayer(kObstacleLayer);
    object->transform()->SetPosition(spec.center);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(spec.size);
    box->SetStatic(true);
  }
  // Actors' hit boxes move every frame, so the world re-reads them before each query.
  engine::Random random(3);
  for (int i = 0; i < movingActors; ++i) {
    engine::GameObject* object = engine::GameObject::Create("hitbox");
    object->SetLayer(kObstacleLayer + 1);
    object->transform()->SetPosition(
        {random.Range(5.f, kLevelSize - 5.f), 1.f, random.Range(5.f, kLevelSize - 5.f)});
    object->AddComponent<engine::CapsuleCollider>()->SetRadius(0.4f);
  }
  for (int t = 0; t < kSettleTicks; ++t) engine.Tick();
  const std::uint32_t mask = engine::Layers::Mask({"Obstacle", "Mercenary", "Zombie"});
  const std::vector<Ray> rays = Shots();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ % rays.size()];
    engine::RaycastHit hit;
    hits += world.Raycast(ray.origin, ray.direction, kRayLength, hit, mask);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  engine::Layers::ResetToBuiltIns();
}

void BM_Raycast_Engine(benchmark::State& state) {
  RunEngineRays(state, 0);
}
BENCHMARK(BM_Raycast_Engine)->Arg(300);

void BM_Raycast_EngineWithMovingActors(benchmark::State& state) {
  RunEngineRays(state, 36);
}
BENCHMARK(BM_Raycast_EngineWithMovingActors)->Arg(300);

void BM_Raycast_Bullet(benchmark::State& state) {
  engine::BulletBaseline world;
  for (const BoxSpec& spec : Greybox(static_cast<int>(state.range(0)))) {
    world.AddBox(spec.center, spec.size * 0.5f);
  }
  world.Step(engine::Engine::kPhysicsStep, kSettleTicks * 5 / 6);
  const std::vector<Ray> rays = Shots();
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ % rays.size()];
    glm::vec3 point;
    hits += world.Raycast(ray.origin, ray.origin + ray.direction * kRayLength, point);
    benchmark::DoNotOptimize(point);
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Bullet)->Arg(300);

}  // namespace
