#pragma once

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/patrol_routine.h"
#include "game/entities/battle_command_manager.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/resources/game_layers.h"

namespace enemy_test {

inline constexpr float kDt = 1.f / 60.f;  // seconds per tick

/// A 60 x 60 m floor with navigation, the battle manager, and helpers that make hand-built
/// enemies (entity, agent, brain and one hit box, with the zombie's brain numbers) and a
/// player-camp entity to be seen, heard and chased.
class BrainScene : public testing::Test {
 protected:
  BrainScene() {
    game::GameLayers::Define();
    engine::NavGeometry floor;
    floor.AddBox({30.f, -0.1f, 30.f}, {30.f, 0.1f, 30.f});
    nav.LoadNavMesh(floor, {}, false);
    auto* battle = engine::GameObject::Create("BattleCommandManager")
                       ->AddComponent<game::BattleCommandManager>();
    battle->hitBoxDictionary = {{game::HitBoxTypeE::Common, 1.f},
                                {game::HitBoxTypeE::Head, 3.f},
                                {game::HitBoxTypeE::Limb, 0.75f},
                                {game::HitBoxTypeE::Torso, 1.f}};
  }
  ~BrainScene() override { engine::Layers::ResetToBuiltIns(); }

  /// An enemy at `feet`, facing `yawDegrees`, resting in `rest` (on `route` when patrolling).
  /// It starts on the next tick.
  game::EnemyBrain* MakeEnemy(glm::vec3 feet, float yawDegrees = 0.f,
                              game::Camp camp = game::Camp::Zombie,
                              game::EnemyBrainState rest = game::EnemyBrainState::Idle,
                              game::PatrolRoutine* route = nullptr) {
    engine::GameObject* object = engine::GameObject::Create("Enemy");
    object->SetActive(false);
    object->transform()->SetPositionAndRotation(feet, engine::Quat::Euler(0.f, yawDegrees, 0.f));
    auto* enemy = object->AddComponent<game::EnemyEntity>();
    enemy->entityCamp = camp;
    enemy->maxHealth = 90.f;
    enemy->restState = rest;
    enemy->curRoutine = engine::Handle<game::PatrolRoutine>::From(route);
    object->AddComponent<engine::NavMeshAgent>();
    auto* brain = object->AddComponent<game::EnemyBrain>();
    enemy->entityCompList.push_back(engine::Handle<game::EntityComponent>::From(brain));
    enemy->RegisterComponent();
    AddHitBox(*object, camp == game::Camp::Zombie ? game::GameLayers::kZombie
                                                  : game::GameLayers::kMercenary);
    object->SetActive(true);
    return brain;
  }

  /// A player-camp entity whose hit box stands at `feet`.
  game::Entity* MakeHostile(glm::vec3 feet, const char* name = "Player") {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->SetActive(false);
    object->transform()->SetPosition(feet);
    auto* entity = object->AddComponent<game::Entity>();
    entity->entityCamp = game::Camp::Player;
    entity->maxHealth = 100.f;
    AddHitBox(*object, game::GameLayers::kPlayer);
    object->SetActive(true);
    return entity;
  }

  /// A static wall on "Obstacle", `halfExtents` about `center`.
  void MakeWall(glm::vec3 center, glm::vec3 halfExtents) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(game::GameLayers::kObstacle);
    wall->transform()->SetPosition(center);
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->SetSize(halfExtents * 2.f);
    box->SetStatic(true);
  }

  static game::EnemyBrainState StateOf(game::EnemyBrain* brain) {
    return brain->Enemy()->CurBrainState();
  }

  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  /// Ticks until `brain` is in `state` or `maxTicks` pass; the ticks taken, or -1.
  int TickUntil(game::EnemyBrain* brain, game::EnemyBrainState state, int maxTicks) {
    for (int tick = 1; tick <= maxTicks; ++tick) {
      engine.Tick();
      if (StateOf(brain) == state) return tick;
    }
    return -1;
  }

  engine::Engine engine;
  engine::NavWorld nav{engine};

 private:
  static void AddHitBox(engine::GameObject& owner, int layer) {
    engine::GameObject* box = engine::GameObject::Create("HitBox", owner.transform());
    box->SetLayer(layer);
    box->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    box->AddComponent<game::DamageHitBox>(game::HitBoxTypeE::Torso, owner.transform()->handle());
  }
};

}  // namespace enemy_test
