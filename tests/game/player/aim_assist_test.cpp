#include "game/player/aim_assist.h"

#include <limits>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/player/player_camera.h"
#include "player_scene.h"

namespace {

using game::AimAssist;
using game::LookDevice;

constexpr glm::vec3 kEye{0.f, 1.6f, 0.f};
const glm::vec2 kTurnRight{0.f, 0.2f};  // degrees of yaw this tick

// A zombie standing on the floor with a head and a torso box, looked at from the eye along +Z.
struct Zombie {
  game::Entity* entity = nullptr;
  engine::Transform* root = nullptr;
};

class AimAssistTest : public player_test::PlayerScene {
 protected:
  AimAssistTest() {
    assist.SetStrength(1.f);
    mask = 1u << game::GameLayers::kObstacle;
  }

  Zombie Spawn(const glm::vec3& feet, game::Camp camp = game::Camp::Zombie) {
    engine::GameObject* object = engine::GameObject::Create("Zombie");
    object->transform()->SetPosition(feet);
    auto* entity = object->AddComponent<game::Entity>();
    entity->entityCamp = camp;
    struct Part {
      game::HitBoxTypeE region;
      glm::vec3 at;
      float radius;
    };
    for (const Part& part : {Part{game::HitBoxTypeE::Head, {0.f, 1.62f, 0.f}, 0.15f},
                             Part{game::HitBoxTypeE::Torso, {0.f, 1.16f, 0.f}, 0.25f}}) {
      engine::GameObject* box = engine::GameObject::Create("HitBox", object->transform());
      box->transform()->SetLocalPosition(part.at);
      box->AddComponent<engine::SphereCollider>()->SetRadius(part.radius);
      box->AddComponent<game::DamageHitBox>(part.region, object->transform()->handle());
    }
    assist.OnEntityBorn(object->transform()->handle(), entity);
    return {entity, object->transform()};
  }

  // One tick of the assist on `delta` as seen from the eye looking straight along +Z.
  glm::vec2 Assist(const glm::vec2& delta, LookDevice device = LookDevice::Touch) {
    assist.BeginTick(kEye, 0.f, 0.f, mask);
    assist.OfferKnownEnemies();
    return assist.Apply(delta, device);
  }

  void Remove(engine::GameObject* object) {
    engine::GameObject::Destroy(object);
    Tick();
  }

  AimAssist assist;
  std::uint32_t mask = 0;
};

TEST_F(AimAssistTest, FrictionSlowsTouchAndGamepadOnlyOverOrBesideAnEnemy) {
  struct Case {
    const char* what;
    glm::vec3 feet;
    LookDevice device;
    float strength;
    float expectedScale;
  };
  const Case cases[] = {
      {"crosshair on the head, touch", {0.f, 0.f, 10.f}, LookDevice::Touch, 1.f, 0.5f},
      {"crosshair on the head, gamepad", {0.f, 0.f, 10.f}, LookDevice::Gamepad, 1.f, 0.5f},
      {"the mouse is never helped", {0.f, 0.f, 10.f}, LookDevice::Mouse, 1.f, 1.f},
      {"half strength, half the slowdown", {0.f, 0.f, 10.f}, LookDevice::Touch, 0.5f, 0.75f},
      {"strength 0 is off", {0.f, 0.f, 10.f}, LookDevice::Touch, 0.f, 1.f},
      // 0.45 m right at 10 m: about 1.7 degrees past the head's edge, inside the margin.
      {"just beside the head", {0.45f, 0.f, 10.f}, LookDevice::Touch, 1.f, 0.5f},
      {"well to the side", {4.f, 0.f, 10.f}, LookDevice::Touch, 1.f, 1.f},
      {"behind the player", {0.f, 0.f, -10.f}, LookDevice::Touch, 1.f, 1.f},
      {"beyond the range", {0.f, 0.f, 60.f}, LookDevice::Touch, 1.f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zombie zombie = Spawn(c.feet);
    assist.SetStrength(c.strength);
    const glm::vec2 out = Assist(kTurnRight, c.device);
    EXPECT_NEAR(out.y, kTurnRight.y * c.expectedScale, 1e-5f);
    EXPECT_EQ(out.x, 0.f);
    Remove(zombie.root->gameObject());
  }
}

TEST_F(AimAssistTest, NoHelpThroughAWallForTheDeadOrForThePlayersOwnCamp) {
  Zombie zombie = Spawn({0.f, 0.f, 10.f});
  ASSERT_FLOAT_EQ(Assist(kTurnRight).y, 0.1f);

  engine::GameObject* wall = Box({0.f, 1.5f, 5.f}, {4.f, 3.f, 0.2f});
  EXPECT_FLOAT_EQ(Assist(kTurnRight).y, kTurnRight.y) << "through a wall";
  Remove(wall);
  EXPECT_FLOAT_EQ(Assist(kTurnRight).y, 0.1f);

  zombie.entity->Death().Set(true);
  EXPECT_FLOAT_EQ(Assist(kTurnRight).y, kTurnRight.y) << "a corpse";
  Remove(zombie.root->gameObject());

  Spawn({0.f, 0.f, 10.f}, game::Camp::Player);
  EXPECT_FLOAT_EQ(Assist(kTurnRight).y, kTurnRight.y) << "the player's own camp";
  EXPECT_EQ(assist.KnownBoxCount(), 0);
}

// A zombie strafing right across the view: while the player turns, part of its motion is added;
// with no input nothing is, however long it walks.
TEST_F(AimAssistTest, AdhesionFollowsAStrafingEnemyOnlyWhileThePlayerTurns) {
  Zombie zombie = Spawn({0.f, 0.f, 10.f});
  constexpr float kStep = 0.02f;  // metres per tick: about 0.115 degrees at 10 m
  float lastYaw = 0.f;
  for (int tick = 0; tick < 60; ++tick) {
    zombie.root->SetPosition({kStep * static_cast<float>(tick - 30), 0.f, 10.f});
    EXPECT_EQ(Assist(glm::vec2(0.f)), glm::vec2(0.f)) << "tick " << tick;
  }
  for (int tick = 0; tick < 20; ++tick) {
    zombie.root->SetPosition({kStep * static_cast<float>(tick - 5), 0.f, 10.f});
    lastYaw = Assist(kTurnRight).y;
    if (tick == 0) {
      EXPECT_FLOAT_EQ(lastYaw, 0.1f) << "nothing to follow on the first tick";
    }
  }
  // Friction halves the turn, adhesion adds half the zombie's motion across the view.
  EXPECT_NEAR(lastYaw, 0.1f + 0.5f * 0.1146f, 0.005f);

  // Turning against it is still slowed, never reversed.
  zombie.root->SetPosition({kStep * 16.f, 0.f, 10.f});
  EXPECT_GT(Assist(-kTurnRight).y, -kTurnRight.y);
  EXPECT_LT(Assist(-kTurnRight).y, 0.f);
}

TEST_F(AimAssistTest, StrengthFollowsTheSettingAndRefusesNonsense) {
  assist.Listen();
  game::SettingMessageHub::OnAimAssistStrengthChange.Invoke(0.25f);
  EXPECT_EQ(assist.Strength(), 0.25f);
  assist.SetStrength(3.f);
  EXPECT_EQ(assist.Strength(), 1.f);
  assist.SetStrength(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(assist.Strength(), 0.f);
  assist.Unlisten();
}

// Through the player's camera: an enemy walking across the view at full strength never moves it
// while the look input is zero; the mouse's share of a turn is never slowed, the look pad's is.
TEST_F(AimAssistTest, TheCameraNeverTurnsTheViewWithoutLookInput) {
  player = game::BuildPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
  engine::GameObject* view = engine::GameObject::Create("View", player->transform());
  view->transform()->SetLocalPosition({0.f, 1.6f, 0.f});
  auto* camera = player->gameObject()->AddComponent<game::PlayerCamera>();
  camera->playerRoot = player->transform()->handle();
  camera->lookRoot = view->transform()->handle();
  player->entityCompList.push_back(engine::Handle<game::EntityComponent>::From(camera));
  player->RegisterComponent();
  Tick(10);
  camera->AimAssistance().SetStrength(1.f);

  engine::GameObject* zombie = engine::GameObject::Create("Zombie");
  zombie->transform()->SetPosition({0.f, 0.f, 10.f});
  zombie->AddComponent<game::Entity>()->entityCamp = game::Camp::Zombie;
  engine::GameObject* head = engine::GameObject::Create("Head", zombie->transform());
  head->transform()->SetLocalPosition({0.f, 1.6f, 0.f});
  head->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  head->AddComponent<game::DamageHitBox>(game::HitBoxTypeE::Head, zombie->transform()->handle());
  Tick();  // born on its first frame
  ASSERT_EQ(camera->AimAssistance().KnownBoxCount(), 1);

  const float pitch = camera->LookRotEulerX_Sum();
  const float yaw = camera->PlayerRotEulerY_Sum();
  for (int tick = 0; tick < 300; ++tick) {
    zombie->transform()->SetPosition({0.01f * static_cast<float>(tick % 100), 0.f, 10.f});
    player->SetLookInput(glm::vec2(0.f));
    player->SetAssistedLookInput(glm::vec2(0.f));
    Tick();
    ASSERT_EQ(camera->LookRotEulerX_Sum(), pitch) << "tick " << tick;
    ASSERT_EQ(camera->PlayerRotEulerY_Sum(), yaw) << "tick " << tick;
  }

  // The mouse alone turns the view at its own speed, even over the enemy.
  player->SetLookInput({1.f, 0.f});
  player->SetAssistedLookInput(glm::vec2(0.f));
  Tick();
  const float mouseTurn = camera->PlayerRotEulerY_Sum() - yaw;
  EXPECT_NEAR(mouseTurn, 5.f * player_test::kDt, 1e-4f);

  // The look pad over the enemy turns it at half speed.
  zombie->transform()->SetPosition({0.f, 0.f, 10.f});
  const float before = camera->PlayerRotEulerY_Sum();
  player->SetLookInput({1.f, 0.f});
  player->SetAssistedLookInput({1.f, 0.f});
  Tick();
  EXPECT_NEAR(camera->PlayerRotEulerY_Sum() - before, 0.5f * 5.f * player_test::kDt, 1e-4f);
}

}  // namespace
