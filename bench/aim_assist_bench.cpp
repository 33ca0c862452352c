// The aim assist's share of a tick with 32 enemies on screen: every one of their hit boxes weighed
// against the view, and a sight test through a wall that hides the nearest.
#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/player/aim_assist.h"
#include "game/resources/game_layers.h"

namespace {

constexpr int kEnemies = 32;
constexpr int kBoxesPerEnemy = 7;  // head, torso, two arms, two legs, pelvis
constexpr glm::vec3 kEye{0.f, 1.6f, 0.f};

void BM_AimAssistTick(benchmark::State& state) {
  engine::Engine engine;
  engine::PhysicsWorld world;
  game::GameLayers::Define();
  game::AimAssist assist;
  assist.SetStrength(1.f);

  // Eight columns by four rows within 20 degrees of the crosshair, 8 to 20 m out; the nearest
  // stands behind a wall, so the assist tests sight more than once.
  for (int i = 0; i < kEnemies; ++i) {
    engine::GameObject* root = engine::GameObject::Create("Enemy");
    root->transform()->SetPosition(
        {static_cast<float>(i % 8 - 4) * 0.8f, 0.f, 8.f + static_cast<float>(i / 8) * 4.f});
    auto* entity = root->AddComponent<game::Entity>();
    entity->entityCamp = game::Camp::Zombie;
    for (int b = 0; b < kBoxesPerEnemy; ++b) {
      engine::GameObject* box = engine::GameObject::Create("HitBox", root->transform());
      box->transform()->SetLocalPosition({0.f, 0.3f + 0.2f * static_cast<float>(b), 0.f});
      box->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
      box->AddComponent<game::DamageHitBox>(game::HitBoxTypeE::Limb, root->transform()->handle());
    }
    assist.OnEntityBorn(root->transform()->handle(), entity);
  }
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->SetLayer(game::GameLayers::kObstacle);
  wall->transform()->SetPosition({-0.4f, 1.5f, 4.f});
  auto* collider = wall->AddComponent<engine::BoxCollider>();
  collider->SetSize({1.f, 3.f, 0.2f});
  collider->SetStatic(true);
  engine.Tick();

  const std::uint32_t mask = 1u << game::GameLayers::kObstacle;
  float yaw = 0.f;
  for (auto _ : state) {
    assist.BeginTick(kEye, 0.f, yaw, mask);
    assist.OfferKnownEnemies();
    const glm::vec2 delta = assist.Apply({0.f, 0.1f}, game::LookDevice::Touch);
    benchmark::DoNotOptimize(delta);
    yaw = yaw > 10.f ? -10.f : yaw + 0.05f;  // sweep across the crowd
  }
  state.counters["boxes"] = assist.KnownBoxCount();
}
BENCHMARK(BM_AimAssistTick)->Unit(benchmark::kMicrosecond);

}  // namespace
