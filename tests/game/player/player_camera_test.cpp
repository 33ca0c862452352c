/*
 * Drives the player camera with look input, shots, recovery events and settings, and checks the
 * two parts that add up to the view: the player's own angles and the recoil. Build creates the
 * raid player and fills the weapon data, so a test that changes that data does so after Build. Gun
 * then registers a stub whose events the tests raise by hand. A shot moves the recoil target at
 * once, while the view follows as frames pass, so some checks come right after Fire and others
 * after ticks. Upward pitch is negative throughout.
 */
#include "game/player/player_camera.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_input.h"
#include "game/raid/raid_scene.h"
#include "player_scene.h"

namespace {

using game::RecoilState;
using game::WrapAngleUtil;

// An angle in degrees and the same heading after wrapping.
struct WrapCase {
  float in, out;
};
// 190 - 360 gives -170 and 540 - 360 gives 180. Both ends of the range are kept as they are: 180
// is not turned into -180, nor the other way round.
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
  // Fixed answers: the stub does not run dry, so a test can raise as many shots as it likes.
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
    // The heading is set before the first tick, so the camera starts from it. Input is switched
    // off before that tick too, or it could overwrite the look a test sets.
    player->transform()->SetLocalEulerAngles({0.f, spawnYaw, 0.f});
    player->GetComponent<game::PlayerInput>()->SetEnabled(false);
    Tick(10);
    camera = player->GetComponent<game::PlayerCamera>();
    weaponData.magSize = 30;
    // The tests count on these numbers: a recovery speed of 20, and a pause of 0.3 s that a wait
    // of 0.4 s outlasts and one of 0.2 s does not.
    weaponData.recoverSpeed = 20.f;
    weaponData.recoverCountInterval = 0.3f;
    // The points add up to (0, 3): three shots kick the view up 3 degrees and the sideways parts
    // cancel out.
    weaponData.WriteSprayPattern({{0.f, 1.f}, {0.5f, 1.f}, {-0.5f, 1.f}});
  }

  game::WeaponInstance& Gun(bool reduceRecoil = false) {
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<StubGun>();
    instance.emplace(gun, gun->gameObject(), &weaponData, nullptr);
    // Set before the camera registers the instance, so the perk counts from the first shot.
    instance->perk_ReduceRecoil = reduceRecoil;
    // Fire works on the newest gun; an earlier one stays in the scene but gets no more shots.
    stub = gun;
    camera->RegisterWeapon(&*instance);
    return *instance;
  }
  void Fire(int shots) {
    // No frame passes between these shots, so the target adds up while the view stays still and
    // the pause timer does not run.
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
  // Wrapped first, because Euler angles read back from a rotation can differ from the camera's by
  // a full turn.
  EXPECT_NEAR(WrapAngleUtil::WrapAngle(player->transform()->eulerAngles().y), 45.f, 1e-3f);
}

TEST_F(PlayerCameraTest, LookInputTurnsBodyAndViewBySensitivityAndFrameTime) {
  Build();
  player->SetLookInput({2.f, 3.f});
  // Called directly for exactly one step of the current frame time. A tick would also run the
  // camera's own update and turn the view again.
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
  // -75 - 10 = -85 lies 5 degrees beyond the limit of -80. Those 5 come off the player's own
  // pitch, which ends at -70, and the recoil keeps its -10.
  camera->SetRecoilOffset({0.f, -10.f});
  camera->RotateView();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Sum(), -80.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), -70.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), -10.f);

  camera->SetRecoilOffset(glm::vec2(0.f));
  // The recoil is zero here, so the own pitch and the sum both stop at the lower limit of 70.
  camera->SetInputAngles(65.f, 0.f);
  player->SetLookInput({0.f, -1000.f});  // far down
  camera->RotateView();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Sum(), 70.f);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), 70.f);
}

TEST_F(PlayerCameraTest, YawWrapsPastAHalfTurn) {
  Build();
  camera->SetInputAngles(0.f, 170.f);
  // Divided by sensitivity and frame time, so that this one step turns exactly 20 degrees: 170 +
  // 20 = 190, which wraps to -170.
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
  // The restart also drops the target gathered so far: one point gives -1, where going on from -3
  // would give -4.
  EXPECT_NEAR(camera->CurRecoilTarget().y, -1.f, 1e-5f) << "the 4th shot starts from point 0";
  EXPECT_EQ(camera->CurAutoFireCount(), 1);
  // 0.4 s is longer than the pause of 0.3 s, and long enough for the view to reach the target of
  // -1.
  TickSeconds(0.4f);
  EXPECT_EQ(camera->CurAutoFireCount(), 0) << "a pause restarts the pattern";
  EXPECT_LT(camera->LookRotEulerX_Sum(), -0.9f) << "the view followed the kick up";

  // Clears the old gun's target, so the next sum belongs to the second gun alone: 3 * 0.7 = 2.1
  // degrees.
  camera->CollapseRecoil();
  Gun(/*reduceRecoil=*/true);
  Fire(3);
  EXPECT_NEAR(camera->CurRecoilTarget().y, -2.1f, 1e-5f);
}

TEST_F(PlayerCameraTest, TheKickSettingScalesEachShotsKickAndNoneLeavesTheViewStill) {
  Build();
  Gun();
  struct Case {
    float scale;
    float target;  // degrees of pitch after three shots of one degree each
  };
  // The zero scale comes last on purpose: the checks after the loop need a spray that left no
  // kick.
  for (const Case c : {Case{1.f, -3.f}, Case{0.5f, -1.5f}, Case{0.f, 0.f}}) {
    SCOPED_TRACE(c.scale);
    game::SettingMessageHub::OnViewKickScaleChange.Invoke(c.scale);
    // Empties the target of the row before, and the own angles are then set to zero, so a row
    // starts from a level view.
    camera->CollapseRecoil();
    camera->SetInputAngles(0.f, 0.f);
    TickSeconds(0.4f);  // the pattern starts again
    Fire(3);
    EXPECT_FLOAT_EQ(camera->CurRecoilTarget().y, c.target);
  }
  Tick(10);
  EXPECT_EQ(camera->LookRotEulerX_Sum(), 0.f);
  EXPECT_EQ(camera->PlayerRotEulerY_Sum(), 0.f);
  game::SettingMessageHub::OnViewKickScaleChange.Invoke(1.f);
}

TEST_F(PlayerCameraTest, TheCameraShowsTheChosenFieldOfViewWithinItsRange) {
  Build();
  const auto* view = camera->lookRoot.Get()->gameObject()->GetComponent<engine::Camera>();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->fieldOfView(), game::RaidScene::kCameraFieldOfView);
  struct Case {
    float asked, shown;  // degrees
  };
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // The range runs from 55 to 85. NaN needs its own row because comparisons with it are false, so
  // a plain clamp would let it through; here it ends at 70.
  for (const Case c : {Case{80.f, 80.f}, Case{1e9f, 85.f}, Case{-40.f, 55.f}, Case{kNaN, 70.f}}) {
    SCOPED_TRACE(c.asked);
    game::SettingMessageHub::OnFieldOfViewChange.Invoke(c.asked);
    // The new value reaches the engine camera with the next frame, not within the event.
    Tick();
    EXPECT_FLOAT_EQ(view->fieldOfView(), c.shown);
  }
}

TEST_F(PlayerCameraTest, AfterASprayTheViewGlidesBackUnlessThePlayerCompensated) {
  Build();
  Gun();
  camera->SetInputAngles(0.f, 0.f);
  Fire(1);                           // the spray begins at pitch 0
  camera->SetInputAngles(2.f, 0.f);  // the player pulled 2 degrees down meanwhile
  // The view now stands at 2 - 6 = -4. To get back to pitch 0 where the spray began, the recoil
  // has to come to rest at -2 and not at 0, since the player's own 2 degrees stay.
  camera->SetRecoilOffset({0.f, -6.f});
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecover);
  EXPECT_FLOAT_EQ(camera->CurRecoverTarget().y, -2.f);
  // 8 / 20 = 0.4 s, so the two seconds that follow are well past the end of the glide.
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
  // 7 - 6 = 1 puts the view below the start of the spray, so gliding back would push it the wrong
  // way. RotateView brings the sum up to date before it is read.
  camera->SetRecoilOffset({0.f, -6.f});
  camera->RotateView();
  const float sum = camera->LookRotEulerX_Sum();
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), sum);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), 0.f);
}

TEST_F(PlayerCameraTest, ACollapseBakesTheKickIntoTheOwnAnglesAndKeepsThePatternGoing) {
  Build();
  Gun();
  Fire(2);
  // Long enough for most of the 2 degree kick to show, yet short of 0.3 s, so the pattern index
  // survives.
  TickSeconds(0.2f);  // within the gun's pause interval
  const float pitch = camera->LookRotEulerX_Sum();
  const float yaw = camera->PlayerRotEulerY_Sum();
  ASSERT_LT(pitch, -1.5f);
  camera->CollapseRecoil();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Input(), pitch) << "the view stays where it is";
  EXPECT_FLOAT_EQ(camera->PlayerRotEulerY_Input(), yaw);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), 0.f);
  EXPECT_EQ(camera->CurRecoilOffset(), glm::vec2(0.f));
  // A target left at -2 would pull the view up again in this frame; an unchanged pitch shows that
  // the collapse cleared it too.
  Tick();
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Sum(), pitch) << "nothing left to follow";
  Fire(1);
  EXPECT_EQ(camera->CurAutoFireCount(), 3) << "a press soon after continues the pattern";
  EXPECT_FLOAT_EQ(camera->CurRecoilTarget().y, -1.f) << "from the third point, on a clean target";
}

TEST_F(PlayerCameraTest, AimedFireReadsThePointAfterTheKickAndWrapsAtThePatternsEnd) {
  Build();
  Gun();
  const std::vector<glm::vec2>& pattern = weaponData.SprayPattern();
  // With no shot fired the index is 0, so an aimed first shot leans into the first point.
  EXPECT_EQ(camera->CurRecoilPattern(), pattern[0]) << "before the first shot";
  // The muzzle hears each shot after the camera, so it sees the index the kick left behind.
  std::vector<glm::vec2> muzzleSaw;
  // Kept in a variable because RemoveListener is given the same listener again.
  const game::CustomEvent<>::Listener read = [saw = &muzzleSaw, cam = camera] {
    saw->push_back(cam->CurRecoilPattern());
  };
  // Added after Gun, so it runs behind the camera's own listener and reads the index already moved
  // on.
  stub->Firing().AddListener(read);
  Fire(4);
  // Taken off before `muzzleSaw` goes out of scope, because the stub outlives that local and the
  // listener holds a pointer to it.
  stub->Firing().RemoveListener(read);
  const std::vector<glm::vec2> expected{pattern[1], pattern[2], pattern[0], pattern[1]};
  EXPECT_EQ(muzzleSaw, expected) << "the 3rd shot's next point wraps to the first";
}

TEST_F(PlayerCameraTest, AnEmptyPatternKicksNothingButStillCountsTheSpray) {
  Build();
  // Written after Build, which would otherwise fill in the three-point pattern again.
  weaponData.WriteSprayPattern({});
  Gun();
  Fire(2);
  EXPECT_EQ(camera->CurRecoilTarget(), glm::vec2(0.f));
  // With no points there is nothing to index, so the camera answers with a zero vector.
  EXPECT_EQ(camera->CurRecoilPattern(), glm::vec2(0.f));
  EXPECT_EQ(camera->CurAutoFireCount(), 1) << "every shot starts the spray again";
  TickSeconds(0.5f);
  EXPECT_NEAR(camera->LookRotEulerX_Sum(), 0.f, 1e-6f);
}

TEST_F(PlayerCameraTest, NoRecoverySpeedBakesTheRecoilInsteadOfGlidingForever) {
  Build();
  // A glide time is a distance divided by this speed, so zero gives no finite time. The recoil
  // moves into the own angles at once instead.
  weaponData.recoverSpeed = 0.f;
  Gun();
  Fire(1);
  camera->SetRecoilOffset({0.f, -3.f});
  stub->RecoverRecoil().Invoke();
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecoil);
  EXPECT_FLOAT_EQ(camera->LookRotEulerX_Recoil(), 0.f);
}

TEST_F(PlayerCameraTest, AFrozenWorldHoldsTheKickAndTheGlide) {
  Build();
  Gun();
  Fire(2);
  // At time scale 0 frames still run but with a delta time of 0, which the follow, the pause timer
  // and the glide all have to bear.
  engine::Time::SetTimeScale(0.f);
  Tick(30);
  EXPECT_EQ(camera->CurRecoilOffset(), glm::vec2(0.f)) << "the view does not follow at dt 0";
  EXPECT_EQ(camera->CurAutoFireCount(), 2) << "the pause timer stands still too";
  engine::Time::SetTimeScale(1.f);
  TickSeconds(0.2f);
  EXPECT_NEAR(camera->CurRecoilOffset().y, -2.f, 0.05f);

  // 1 degree pulled down against a kick of about 2 leaves the view above its start, so there is
  // something to recover and the glide begins.
  camera->SetInputAngles(1.f, 0.f);
  stub->RecoverRecoil().Invoke();
  ASSERT_EQ(camera->CurRecoilState(), RecoilState::OnRecover);
  engine::Time::SetTimeScale(0.f);
  Tick(30);
  EXPECT_EQ(camera->CurRecoilState(), RecoilState::OnRecover);
  // A division by the frame time would turn the angles into NaN or infinity here.
  EXPECT_TRUE(std::isfinite(camera->LookRotEulerX_Sum()));
}

TEST_F(PlayerCameraTest, TheEntityHandsItsGunToTheCameraAndTakesItBack) {
  Build();
  auto* gun = engine::GameObject::Create("Gun")->AddComponent<StubGun>();
  instance.emplace(gun, gun->gameObject(), &weaponData, nullptr);
  // Goes through the entity and not straight to the camera, so this covers the passing on in both
  // directions.
  player->RegisterWeapon(&weaponData, &*instance);
  gun->Firing().Invoke();
  EXPECT_FLOAT_EQ(camera->CurRecoilTarget().y, -1.f);
  player->UnregisterWeapon();
  gun->Firing().Invoke();
  // The target keeps the first shot's -1; a camera still listening would have moved it to -2.
  EXPECT_FLOAT_EQ(camera->CurRecoilTarget().y, -1.f) << "an unregistered gun kicks nothing";
}

TEST_F(PlayerCameraTest, AGunDestroyedWhileHeardIsLetGoWithoutBeingTouched) {
  Build();
  Gun();
  engine::GameObject::Destroy(stub->gameObject());
  Tick();
  // The camera still holds the dead gun at this point and has to let go without using its events.
  camera->UnRegisterWeapon();  // the gun's events died with it
  Gun();
  Fire(1);
  EXPECT_FLOAT_EQ(camera->CurRecoilTarget().y, -1.f) << "the next gun is heard";
  engine::GameObject::Destroy(stub->gameObject());
  Tick();
  // No unregistering this time, so the camera's own teardown is what meets the destroyed gun.
  engine::GameObject::Destroy(player->gameObject());
  Tick();  // the camera's teardown lets go of the dead gun too
}

}  // namespace
