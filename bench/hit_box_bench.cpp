// Actors made of ten moving hit boxes each, as enemies are, on the loaded raid level: every tick
// each actor walks, swings its limbs and casts one sight ray, then the frame runs. The figure is
// what the physics world charges per populated tick; the bodies' other systems are not here.
// Each actor's boxes form one collider group, as an enemy's hit boxes do.
#include <array>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "support/loaded_level.h"

namespace {

constexpr int kSettleTicks = 60;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr float kWalkSpeed = 1.5f;     // metres per second
constexpr float kSwingDegrees = 30.f;  // limb swing either side of the rest pose
constexpr float kSightRange = 40.f;    // metres
constexpr float kLevelSize = 120.f;    // metres, square

struct Part {
  const char* name;
  glm::vec3 position;  // local to the actor's feet, metres
  glm::vec3 size;      // full edges, metres
  bool swings;
};

// Head, chest, and two segments of each limb.
constexpr std::array<Part, 10> kParts = {{
    {"Head", {0.f, 1.65f, 0.f}, {0.25f, 0.25f, 0.25f}, false},
    {"Chest", {0.f, 1.25f, 0.f}, {0.45f, 0.55f, 0.25f}, false},
    {"UpperArmL", {-0.32f, 1.3f, 0.f}, {0.12f, 0.3f, 0.12f}, true},
    {"ForearmL", {-0.32f, 1.f, 0.f}, {0.1f, 0.3f, 0.1f}, true},
    {"UpperArmR", {0.32f, 1.3f, 0.f}, {0.12f, 0.3f, 0.12f}, true},
    {"ForearmR", {0.32f, 1.f, 0.f}, {0.1f, 0.3f, 0.1f}, true},
    {"ThighL", {-0.12f, 0.7f, 0.f}, {0.16f, 0.4f, 0.16f}, true},
    {"ShinL", {-0.12f, 0.25f, 0.f}, {0.13f, 0.45f, 0.13f}, true},
    {"ThighR", {0.12f, 0.7f, 0.f}, {0.16f, 0.4f, 0.16f}, true},
    {"ShinR", {0.12f, 0.25f, 0.f}, {0.13f, 0.45f, 0.13f}, true},
}};

struct Actor {
  engine::Transform* root = nullptr;
  std::array<engine::Transform*, kParts.size()> parts{};
  float heading = 0.f;  // radians
};

Actor BuildActor(int layer, const glm::vec3& feet, float heading) {
  Actor actor;
  engine::GameObject* root = engine::GameObject::Create("Actor");
  root->SetLayer(layer);
  root->transform()->SetPosition(feet);
  root->AddComponent<engine::ColliderGroup>();
  actor.root = root->transform();
  actor.heading = heading;
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    engine::GameObject* part = engine::GameObject::Create(kParts[i].name, root->transform());
    part->SetLayer(layer);
    part->transform()->SetLocalPosition(kParts[i].position);
    part->AddComponent<engine::BoxCollider>()->SetSize(kParts[i].size);
    actor.parts[i] = part->transform();
  }
  return actor;
}

void BM_HitBoxBodies(benchmark::State& state) {
  testing_support::LoadedLevel level(false);
  if (!level.ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  const int layer = engine::Layers::NameToLayer("Zombie");
  const std::uint32_t sightMask = engine::Layers::Mask({"Obstacle", "Player", "Zombie"});
  const int count = static_cast<int>(state.range(0));
  std::vector<Actor> actors;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 feet(10.f + static_cast<float>(i % 16) * 6.f, 0.f,
                         10.f + static_cast<float>(i / 16) * 6.f);
    actors.push_back(BuildActor(layer, feet, static_cast<float>(i)));
  }
  engine::PhysicsWorld& world = *engine::PhysicsWorld::Current();
  for (int t = 0; t < kSettleTicks; ++t) level.engine().Tick();

  float time = 0.f;
  int hits = 0;
  for (auto _ : state) {
    time += kFrameSeconds;
    const float swing = kSwingDegrees * std::sin(time * 4.f);
    for (Actor& actor : actors) {
      actor.heading += 0.5f * kFrameSeconds;
      const glm::vec3 forward(std::sin(actor.heading), 0.f, std::cos(actor.heading));
      actor.root->SetPositionAndRotation(
          actor.root->position() + forward * kWalkSpeed * kFrameSeconds,
          glm::angleAxis(actor.heading, glm::vec3(0.f, 1.f, 0.f)));
      for (std::size_t i = 0; i < kParts.size(); ++i) {
        if (!kParts[i].swings) continue;
        const float side = i % 4 < 2 ? 1.f : -1.f;
        actor.parts[i]->SetLocalRotation(
            glm::angleAxis(glm::radians(swing * side), glm::vec3(1.f, 0.f, 0.f)));
      }
    }
    for (const Actor& actor : actors) {
      const glm::vec3 eye = actor.root->position() + glm::vec3(0.f, 1.65f, 0.f);
      const glm::vec3 toCentre = glm::vec3(kLevelSize * 0.5f, 1.f, kLevelSize * 0.5f) - eye;
      hits += world.Raycast(eye + actor.root->Forward() * 0.3f, toCentre, kSightRange, sightMask);
    }
    level.engine().Tick();
  }
  state.counters["colliders"] = world.colliderCount();
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitBoxBodies)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
