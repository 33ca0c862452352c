/*
 * Sets up a running engine, one physics world and five named layers for the physics tests, with
 * helpers that create box colliders. A test configures or moves what Box and Floor return, then
 * queries `world` or steps time through `engine`.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace physics_test {

/// An engine, an installed physics world and the level's layers.
class PhysicsTest : public testing::Test {
 protected:
  static constexpr int kObstacle = 8;
  static constexpr int kZombie = 9;
  static constexpr int kBody = 10;
  static constexpr int kPlayer = 11;
  static constexpr int kPickable = 12;

  PhysicsTest() {
    engine::Layers::Define(kObstacle, "Obstacle");
    engine::Layers::Define(kZombie, "Zombie");
    engine::Layers::Define(kBody, "Body");
    engine::Layers::Define(kPlayer, "Player");
    engine::Layers::Define(kPickable, "PickableItem");
  }
  // Layers and the collision matrix are static state, so what one test defined or ignored would
  // otherwise leak into the next.
  ~PhysicsTest() override {
    engine::PhysicsWorld::ResetLayerCollisionMatrix();
    engine::Layers::ResetToBuiltIns();
  }

  engine::BoxCollider* Box(const glm::vec3& position, const glm::vec3& size, int layer = kObstacle,
                           bool isStatic = false) {
    engine::GameObject* object = engine::GameObject::Create("box");
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetStatic(isStatic);
    return box;
  }

  /// A 40 x 40 m floor whose top is at y = 0.
  engine::BoxCollider* Floor() {
    return Box({0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f}, kObstacle, true);
  }

  // Must stay ahead of `world`: members are built in this order and destroyed in reverse.
  engine::Engine engine;
  engine::PhysicsWorld world;
};

}  // namespace physics_test
