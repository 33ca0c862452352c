#include "game/player/player_camera.h"

#include <gtest/gtest.h>

#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_input.h"
#include "game/raid/raid_scene.h"
#include "player_scene.h"

namespace {

using game::RecoilState;
using game::WrapAngleUtil;

struct WrapCase {
  float in, out;
};
constexpr WrapCase kWrap[] = {{190.f, -170.f}, {-190.f, 170.f},  {360.f, 0.f},
                              {540.f, 180.f},  {-180.f, -180.f}, {45.f, 45.f}};

TEST(WrapAngleUtil, MapsIntoAHalfTurnEitherWay) {
  for (const WrapCase& c : kWrap) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(WrapAngleUtil::WrapAngle(c.in), c.out);
  }
}

/// A gun that only raises the two events the camera hears.
class StubGun final : public engine::Component, public game::IWeaponEquipment {
 public:
  engine::Transform* Pivot() const override { return nullptr; }
  int CurAmmo() const override { return 10; }
  bool IsMagDry() const override { return false; }
  engine::Animator* WeaponAnim() const override { return nullptr; }
  game::Attempt<>& Trigger() override { return m_Trigger; }
  game::CustomEvent<>& Firing() override { return m_Firing; }
  game::CustomEvent<>& RecoverRecoil() override { return m_Recover; }
  void InitWeapon(const game::WeaponDataSO*) override {}
  void IgniteWeapon() override {}
  void OnTriggerReleased() override {}
  bool CheckReloadable() override { return false; }
  void OnReloadComplete() override {}
  void RefreshBackpackInfo() override {}
  void OnDrop() override {}
  void OnEnterAim() override {}
  void OnExitAim() override {}

 private:
  game::Attempt<> m_Trigger;
  game::CustomEvent<> m_Firing;
  game::CustomEvent<> m_Recover;
};

/// The raid player with its input switched off, so a test sets the look input itself.
class PlayerCameraTest : public player_test::PlayerScene {
 protected:
  void Build(float spawnYaw = 0.f) {
    player = game::RaidScene::BuildRaidPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
    player->transform()->SetLocalEulerAngles({0.f, spawnYaw, 0.f});
    player->GetComponent<game::PlayerInput>()->SetEnabled(false);
    Tick(10);
    camera = player->GetComponent<game::PlayerCamera>();
    weaponData.magSize = 30;
    weaponData.recoverSpeed = 20.f;
    weaponData.recoverCountInterval = 0.3f;
    weaponData.WriteSprayPattern({{0.f, 1.f}, {0.5f, 1.f}, {-0.5f, 1.f}});
  }

  game::WeaponInstance& Gun(bool reduceRecoil = false) {
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<StubGun>();
    instance.emplace(gun, gun->gameObject(), &weaponData, nullptr);
    instance->perk_ReduceRecoil = reduceRecoil;
    stub = gun;
    camera->RegisterWeapon(&*instance);
    return *instance;
  }
  void Fire(int shots) {
    for (int i = 0; i < shots; ++i) stub->Firing().Invoke();
  }

  game::PlayerCamera* camera = nullptr;
  game::WeaponDataSO weaponData;
  std::optional<game::WeaponInstance> instance;
  StubGun* stub = nullptr;
};

TEST_F(PlayerCameraTest, TheViewStartsAtTheSpawnHeadingAndHoldsWithoutInput) {
  Build(45.f);
  player->SetLookInput(glm::vec2(0.f));
  Tick(30);
  EXPECT_NEAR(camera->PlayerRotEulerY_Input(), 45.f, 1e-3f);
  EXPECT_NEAR(camera->LookRotEulerX_Input(), 0.f, 1e-3f);
  EXPECT_NEAR(WrapAngleUtil::WrapAngle(player->transform()->eulerAngles().y), 45.f, 1e-3f);
}

TEST_F(PlayerCameraTest, LookInputTurnsBodyAndViewBySensitivityAndFrameTime) {
  Build();
  player->SetLookInput({2.f, 3.f});
  camera->RotateView();
  const float dt = engine::Time::deltaTime();
  EXPECT_NEAR(camera->PlayerRotEulerY_Input(), 2.f * 5.f * dt, 1e-4f) << "right is positive yaw";
  EXPECT_NEAR(camera->LookRotEulerX_Input(), -3.f * 5.f * dt, 1e-4f) << "up is negative pitch";
  EXPECT_NEAR(WrapAngleUtil::WrapAngle(player->transform()->eulerAngles().y),
              camera->PlayerRotEulerY_Sum(), 1e-3f);
}

TEST_F(PlayerCameraTest, PitchLimitsComeOutOfTheOwnPitchNotTheRecoil) {
  Build();
  player->SetLookInput(glm::vec2(0.f));
  camera->SetInputAngles(-75.f, 0.f);
  camera->SetRecoilOffset({0.f, -10.f});
  camera->RotateView();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Sum(), -80.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), -70.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), -10.f);

  camera->SetRecoilOffset(glm::vec2(0.f));
  camera->SetInputAngles(65.f, 0.f);
  player->SetLookInput({0.f, -1000.f});  // far down
  camera->RotateView();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Sum(), 70.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), 70.f);
}

TEST_F(PlayerCameraTest, YawWrapsPastAHalfTurn) {
  Build();
  camera->SetInputAngles(0.f, 170.f);
  player->SetLookInput({20.f / (5.f * engine::Time::deltaTime()), 0.f});
  camera->RotateView();
  EXPECT_NEAR(camera->PlayerRotEulerY_Input(), -170.f, 1e-3f);
}

TEST_F(PlayerCameraTest, ShotsWalkTheSprayPatternAndRestartPastItsEnd) {
  Build();
  Gun();
  Fire(3);
  EXPECT_NEAR(camera->CurRecoilTarget().x, 0.f, 1e-5f);
  EXPECT_NEAR(camera->CurRecoilTarget().y, -3.f, 1e-5f);
  Fire(1);
  EXPECT_NEAR(camera->CurRecoilTarget().y, -1.f, 1e-5f) << "the 4th shot starts from point 0";
  EXPECT_EQ(camera->CurAutoFireCount(), 1);
  TickSeconds(0.4f);
  EXPECT_EQ(camera->CurAutoFireCount(), 0) << "a pause restarts the pattern";
  EXPECT_LT(camera->LookRotEulerX_Sum(), -0.9f) << "the view followed the kick up";

  camera->CollapseRecoil();
  Gun(/*reduceRecoil=*/true);
  Fire(3);
  EXPECT_NEAR(camera->CurRecoilTarget().y, -2.1f, 1e-5f);
}

TEST_F(PlayerCameraTest, AfterASprayTheViewGlidesBackUnlessThePlayerCompensated) {
  Build();
  Gun();
  camera->SetInputAngles(0.f, 0.f);
  Fire(1);                           // the spray begins at pitch 0
  camera->SetInputAngles(2.f, 0.f);  // the player pulled 2 degrees down meanwhile
  camera->SetRecoilOffset({0.f, -6.f});
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecover);
  EXPECT_FLOAT_EQ(camera->CurRecoverTarget().y, -2.f);
  EXPECT_FLOAT_EQ(camera->CurRecoverTime(), 8.f / weaponData.recoverSpeed);
  TickSeconds(2.f);
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil);
  EXPECT_NEAR(camera->LookRotEulerX_Sum(), 0.f, 0.2f) << "back where the spray began";

  // Looking around during the glide hands the view to the player at once.
  camera->SetInputAngles(2.f, 0.f);
  camera->SetRecoilOffset({0.f, -6.f});
  stub->RecoverRecoil().Invoke();
  ASSERT_EQ(camera->CurRecoilState(), RecoilState::OnRecover);
  player->SetLookInput({30.f, 0.f});
  camera->RotateView();  // the recovery weighs the look of the frame before
  camera->RecoilUpdate();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil);

  // Pulled down more than the kick: nothing to recover, the recoil is baked in.
  camera->SetInputAngles(7.f, 0.f);
  camera->SetRecoilOffset({0.f, -6.f});
  camera->RotateView();
  const float sum = camera->LookRotEulerX_Sum();
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), sum);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), 0.f);
}

TEST_F(PlayerCameraTest, AGunWithoutAPatternOrRecoverySpeedKicksNothing) {
  Build();
  weaponData.WriteSprayPattern({});
  weaponData.recoverSpeed = 0.f;
  Gun();
  Fire(2);
  EXPECT_EQ(camera->CurRecoilTarget(), glm::vec2(0.f));
  camera->SetRecoilOffset({0.f, -3.f});
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil) << "no endless recovery at speed 0";
}

}  // namespace
