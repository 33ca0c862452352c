#pragma once

#include <cmath>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/player/player_entity.h"
#include "game/player/player_factory.h"
#include "game/player/player_height_handler.h"
#include "game/player/player_movement_state_system.h"
#include "game/player/player_tuning.h"
#include "game/resources/game_layers.h"

namespace player_test {

inline constexpr float kDt = engine::Engine::kDefaultFixedStep;  // seconds per tick

inline int Frames(float seconds) {
  return static_cast<int>(std::lround(seconds / kDt));
}

/// The shipped player tuning.
inline game::PlayerTuning ShippedTuning() {
  return game::PlayerTuningLoader::Load(EXFIL_SOURCE_DATA_DIR "/actors/player.json").tuning;
}

/// A headless engine with a physics world, a 400 x 400 m floor whose top is at y = 0, and helpers
/// to place boxes, build the player and tick at the fixed step.
class PlayerScene : public testing::Test {
 protected:
  PlayerScene() {
    game::GameLayers::Define();
    Box({0.f, -0.5f, 0.f}, {400.f, 1.f, 400.f});
  }
  ~PlayerScene() override {
    engine::PhysicsWorld::ResetLayerCollisionMatrix();
    engine::Layers::ResetToBuiltIns();
    engine::Time::SetTimeScale(1.f);
  }

  /// A static box on the obstacle layer, centred at `position`, of full size `size` (metres).
  engine::GameObject* Box(const glm::vec3& position, const glm::vec3& size) {
    engine::GameObject* object = engine::GameObject::Create("box");
    object->SetLayer(game::GameLayers::kObstacle);
    object->transform()->SetPosition(position);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetStatic(true);
    return object;
  }

  /// Builds the player at `feet` and runs ticks until it has stood on the ground a while.
  game::PlayerEntity* Spawn(const game::PlayerTuning& tuning = ShippedTuning(),
                            const glm::vec3& feet = {0.f, 0.f, 0.f}) {
    player = game::BuildPlayer(tuning, feet);
    Tick(10);
    return player;
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }
  void TickSeconds(float seconds) { Tick(Frames(seconds)); }

  game::PlayerMovementStateSystem& Movement() { return *player->MovementSystem(); }
  engine::CharacterController& Controller() { return *Movement().CharCtrl(); }
  game::PlayerHeightHandler& Height() {
    return *player->headRoot.Get()->gameObject()->GetComponent<game::PlayerHeightHandler>();
  }
  game::MovementState State() const { return player->CurMovementState(); }
  glm::vec3 Feet() const { return player->transform()->position(); }
  float ViewHeight() const { return player->headRoot.Get()->localPosition().y; }
  float PlanarSpeed() {
    const glm::vec3 v = player->Velocity().Val();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }

  /// A press lasts one tick, as from the input component.
  void PressCrouch() {
    player->CrouchButtonDown = true;
    Tick();
  }
  void PressJump() {
    player->JumpButtonDown = true;
    Tick();
  }

  engine::Engine engine;
  engine::PhysicsWorld world;
  game::PlayerEntity* player = nullptr;
};

}  // namespace player_test
