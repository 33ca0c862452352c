/*
 * Checks that the drawn arms sit on the grips of the gun in hand, follow it when it moves and are
 * hidden when there is nothing to hold. The fixture builds a player with a view and an arms root
 * and attaches the arms, and Hold then makes a gun and registers it with the player. The arms are
 * placed during the engine's frame, so a change to the gun shows up only after the next
 * engine.Tick(). A separate test covers a player without an arms root.
 */
#include "game/player/first_person_arms.h"

#include <memory>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/render/model_library.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/gun_model_builder.h"
#include "game/player/gun_nodes.h"
#include "game/player/player_entity.h"
#include "game/player/weapon_projectile.h"
#include "support/log_capture.h"

namespace {

using game::GunNodes;

/// A player with an arms root under its view, and guns built as the raid builds them.
class FirstPersonArmsTest : public testing::Test {
 protected:
  FirstPersonArmsTest() {
    EXPECT_TRUE(params.Parse("{}", "params"));
    engine::GameObject* body = engine::GameObject::Create("Player");
    player = body->AddComponent<game::PlayerEntity>();
    engine::GameObject* view = engine::GameObject::Create("View", body->transform());
    view->transform()->SetLocalPosition({0.f, 1.6f, 0.f});
    player->armsRoot =
        engine::GameObject::Create("ArmsRoot", view->transform())->transform()->handle();
    // Has to come after the arms root is set, since Attach returns null for a player that has
    // none.
    arms = game::FirstPersonArms::Attach(*player, nullptr);
  }
  // Members are destroyed in reverse order, so `instances` goes before `engine`. Unregistering
  // first keeps the player from holding a pointer to a freed WeaponInstance while the scene is
  // torn down.
  ~FirstPersonArmsTest() override { player->UnregisterWeapon(); }

  // A gun at the eye; `withLeftGrip` false takes its left grip away.
  game::WeaponInstance* Hold(bool withLeftGrip) {
    engine::GameObject* root = engine::GameObject::Create("Gun", player->armsRoot.Get()->parent());
    game::WeaponProjectile* gun =
        game::GunModelBuilder::Build(*root, &definition, "AKM", params.Root()).gun;
    // The grip is removed before the gun is registered, so the arms never see this gun with a left
    // grip.
    if (!withLeftGrip) {
      engine::GameObject::Destroy(
          root->transform()->Find("Pivot/Model/" + std::string(GunNodes::kGripLeft))->gameObject());
      engine.Tick();  // destroys land at the end of the frame
    }
    // The vector owns the instance and the player gets a plain pointer. Growing the vector moves
    // the unique_ptrs but not the objects, so pointers returned earlier stay valid.
    instances.push_back(std::make_unique<game::WeaponInstance>(gun, root, &definition, nullptr));
    player->RegisterWeapon(&definition, instances.back().get());
    engine.Tick();
    return instances.back().get();
  }
  engine::Transform* Grip(const game::WeaponInstance& held, std::string_view name) {
    return held.WeaponGo()->transform()->Find("Pivot/Model/" + std::string(name));
  }

  engine::Engine engine;
  testing_support::LogCapture log;  // the guns here have no model, which they say
  engine::JsonDocument params;
  game::WeaponDataSO definition;
  game::PlayerEntity* player = nullptr;
  game::FirstPersonArms* arms = nullptr;
  std::vector<std::unique_ptr<game::WeaponInstance>> instances;
};

TEST_F(FirstPersonArmsTest, TheHandsHoldTheGripsOfTheGunInHandAndFollowIt) {
  ASSERT_NE(arms, nullptr);
  engine.Tick();
  EXPECT_FALSE(arms->rightArm.Get()->gameObject()->activeSelf()) << "no gun, no arms";

  game::WeaponInstance* held = Hold(true);
  for (const auto& [arm, grip] : {std::pair{arms->rightArm, GunNodes::kGripRight},
                                  std::pair{arms->leftArm, GunNodes::kGripLeft}}) {
    SCOPED_TRACE(grip);
    ASSERT_TRUE(arm.Get()->gameObject()->activeInHierarchy());
    EXPECT_LT(glm::distance(arm.Get()->position(), Grip(*held, grip)->position()), 1e-4f);
  }
  // The gun moves (a spring, a pose): the hands go with it on the next frame.
  held->WeaponGo()->transform()->Find(GunNodes::kPivot)->SetLocalPosition({0.05f, -0.3f, 0.2f});
  engine.Tick();
  EXPECT_LT(glm::distance(arms->rightArm.Get()->position(),
                          Grip(*held, GunNodes::kGripRight)->position()),
            1e-4f);

  // Another gun without a left grip: that hand is hidden rather than left hanging.
  player->UnregisterWeapon();
  // Unregistering leaves the gun's object in the scene, so it is switched off separately.
  held->WeaponGo()->SetActive(false);
  game::WeaponInstance* other = Hold(false);
  EXPECT_TRUE(arms->rightArm.Get()->gameObject()->activeSelf());
  EXPECT_FALSE(arms->leftArm.Get()->gameObject()->activeSelf());
  EXPECT_LT(glm::distance(arms->rightArm.Get()->position(),
                          Grip(*other, GunNodes::kGripRight)->position()),
            1e-4f);

  // The gun is still registered with the player here: an inactive gun object is enough to hide the
  // arm.
  other->WeaponGo()->SetActive(false);  // put away
  engine.Tick();
  EXPECT_FALSE(arms->rightArm.Get()->gameObject()->activeSelf());
}

// Does without the fixture, whose constructor gives the player an arms root.
TEST(FirstPersonArms, APlayerWithoutAnArmsRootIsToldAndGetsNone) {
  engine::Engine engine;
  testing_support::LogCapture log;
  auto* player = engine::GameObject::Create("Player")->AddComponent<game::PlayerEntity>();
  EXPECT_EQ(game::FirstPersonArms::Attach(*player, nullptr), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "FirstPersonArms: the player has no arms root; no arms are drawn"),
            1);
}

}  // namespace
