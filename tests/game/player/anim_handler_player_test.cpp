/*
 * Plays reloads and shots through a spawned player and compares the animators' progress with the
 * rounds in the gun. The reload tests work frame by frame: a button press starts the clip, the
 * player's reload event fires from inside a tick, and the fixture records the clip's progress at
 * that moment. The remaining tests need no player. They step a one-state looping controller by
 * hand, and load the arms animation data first as shipped and then with a clip set that does not
 * fit.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "game/core/animator_util_custom.h"
#include "game/items/definition_loader.h"
#include "hands_scene.h"
#include "support/log_capture.h"

namespace {

using game::PlayerEntity;
using S = game::HandEquipState;

// What Reload records stays in the fixture's fields after it returns, so a test that reloads more
// than once must reset deliveries and magDryHeld itself before each run. reloadEnd needs no reset,
// because it is overwritten on every frame of a reload.
class AnimHandlerPlayerTest : public player_test::HandsScene {
 protected:
  struct Delivery {
    float progress;  // the reload clip's normalized time when the magazine was filled
  };

  /// Reloads from `magazine` rounds to the end of the clip, noting every delivery and whether
  /// "MagDry" held `magDry` throughout.
  void Reload(int magazine, float magDry) {
    Gun()->CurAmmoValue().Set(magazine);
    player->ReloadComplete().AddListener({this, &AnimHandlerPlayerTest::Delivered});
    Press(&PlayerEntity::ReloadButtonDown);
    // A failed ASSERT leaves only this helper, not the test that called it. The caller's check for
    // exactly one delivery then stops the test, as none has been recorded.
    ASSERT_EQ(Equip(), S::Reload);
    int frames = 0;
    // The cap of 300 frames keeps a reload that never ends from hanging the run; the caller
    // notices it because the hands are not back in Idle.
    while (Equip() == S::Reload && frames++ < 300) {
      // Sampled before each tick, so the values belong to a frame that is still in Reload. The
      // last one kept in reloadEnd is therefore the clip's progress just before the state was
      // left, which could not be read afterwards.
      magDryHeld = magDryHeld && Anim().HandAnim()->GetFloat("MagDry") == magDry &&
                   Anim().EquipmentAnim()->GetFloat("MagDry") == magDry;
      reloadEnd = Anim().GetCurAnimClipProcess("Reload");
      Tick();
    }
    player->ReloadComplete().RemoveListener({this, &AnimHandlerPlayerTest::Delivered});
  }
  // Runs inside the reload event, so it reads the clip at the very update that filled the magazine
  // rather than at the end of the frame.
  void Delivered() { deliveries.push_back({Anim().GetCurAnimClipProcess("Reload")}); }

  std::vector<Delivery> deliveries;
  bool magDryHeld = true;
  float reloadEnd = 0.f;
};

TEST_F(AnimHandlerPlayerTest, TheMagazineIsFilledOnceJustPastTheReloadThreshold) {
  struct Case {
    const char* name;
    int magazine;
    float threshold;
    float clipSeconds;  // the pistol's partial and empty reload clips
    float magDry;
    int filled;
  };
  // Both cases refill a magazine of 7. With 3 rounds left one stays in the chamber, giving 7 + 1 =
  // 8; from empty there is none, giving 7.
  const Case cases[] = {
      {"a partial reload keeps the chambered round", 3, 0.55f, 1.6f, 0.f, 8},
      {"an empty reload", 0, 0.65f, 2.0f, 1.f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnReady();
    deliveries.clear();
    magDryHeld = true;
    Reload(c.magazine, c.magDry);
    ASSERT_EQ(deliveries.size(), 1u);
    // One frame's share of the clip. With a threshold of 0.55 the delivery must lie above 0.55 and
    // at most one such step beyond it, which rules out both an early delivery and one that came a
    // frame late.
    const float step = player_test::kDt / c.clipSeconds;
    EXPECT_GT(deliveries[0].progress, c.threshold) << "strictly past it";
    EXPECT_LE(deliveries[0].progress - step, c.threshold) << "on the first update past it";
    EXPECT_EQ(Gun()->CurAmmo(), c.filled);
    EXPECT_TRUE(magDryHeld) << "\"MagDry\" stays for the whole reload";
    EXPECT_EQ(Equip(), S::Idle);
    EXPECT_GE(reloadEnd, game::AnimHandler_Player::kClipFinished);
    EXPECT_FALSE(Anim().HandAnim()->GetBool("Reload"));
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

TEST_F(AnimHandlerPlayerTest, AReloadLeftBeforeItsThresholdMovesNoCartridges) {
  SpawnReady(60, true);
  Gun()->CurAmmoValue().Set(2);
  Press(&PlayerEntity::ReloadButtonDown);
  ASSERT_EQ(Equip(), S::Reload);
  // Taken before the swap, so the ammo check below stays on the gun that was being reloaded,
  // whichever gun is in the hands by then.
  game::WeaponProjectile* pistolGun = Gun();
  const int reserve = backpack;
  holster->SwapGunByIdx(1);  // the hands go down in the middle of the reload
  Tick();
  ASSERT_EQ(Equip(), S::UnEquip);
  EXPECT_EQ(pistolGun->CurAmmo(), 2);
  EXPECT_EQ(backpack, reserve);
}

TEST_F(AnimHandlerPlayerTest, EveryShotRestartsTheFireClipOnBothAnimators) {
  SpawnReady();
  // The first shot falls on frame 1 and the second on frame 14, so the hold ends on the frame of
  // the second shot and a magazine of 7 is down to 5.
  HoldTrigger(14);  // two shots, 13 frames apart
  ASSERT_EQ(Gun()->CurAmmo(), 5);
  for (engine::Animator* animator : {Anim().HandAnim(), Anim().EquipmentAnim()}) {
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, game::AnimHandler_Player::Fire_Hash);
    // Played from 0 inside the second shot, then one animator step of the 0.25 s clip.
    EXPECT_FLOAT_EQ(info.normalizedTime, player_test::kDt / 0.25f);
  }
}

TEST(AnimatorUtilCustom, ALoopingStatePassesAgainInEveryLoop) {
  engine::Engine engine;
  auto controller = engine::AnimatorController::Parse(
      R"({"layers": [{"defaultState": "Walk", "states": [
           {"name": "Walk", "clip": {"name": "W", "length": 1, "loop": true}}]}]})",
      "loop.json");
  ASSERT_NE(controller, nullptr);
  auto* animator = engine::GameObject::Create("A")->AddComponent<engine::Animator>();
  animator->SetController(controller);
  // Stepping 1.6 s through a 1 s loop leaves the state 0.6 into its second pass. 0.5 counts as
  // passed and 0.7 does not, although the total of 1.6 is above both.
  animator->Step(1.6f);
  EXPECT_TRUE(game::AnimatorUtil_Custom::GetCurStatePassed(animator, "Walk", 0.5f));
  EXPECT_FALSE(game::AnimatorUtil_Custom::GetCurStatePassed(animator, "Walk", 0.7f));
  // A threshold of 0 is met by any progress, so these two can only fail on the state's name and on
  // the layer: the controller has layer 0 alone.
  EXPECT_FALSE(game::AnimatorUtil_Custom::GetCurStatePassed(animator, "Run", 0.f));
  EXPECT_FALSE(game::AnimatorUtil_Custom::GetCurStatePassed(animator, "Walk", 0.f, 1));
  EXPECT_EQ(game::AnimatorUtil_Custom::GetAnimHash("Walk"), engine::AnimatorNameHash("Walk"));
}

TEST(ArmsAnimators, TheShippedControllerAndEveryGunsClipSetsLoad) {
  testing_support::LogCapture log;
  const auto loaded = game::ArmsAnimators::Load(EXFIL_SOURCE_DATA_DIR);
  ASSERT_NE(loaded.animators, nullptr);
  EXPECT_EQ(loaded.errorCount, 0);
  const game::DefinitionSet definitions = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  ASSERT_EQ(definitions.weapons.size(), 5u);
  for (const auto& definition : definitions.weapons) {
    SCOPED_TRACE(definition->id);
    EXPECT_NE(loaded.animators->Override(definition->HandAnimOverrider()), nullptr);
    EXPECT_NE(loaded.animators->Override(definition->EquipmentAnimOverrider()), nullptr);
  }
}

TEST(ArmsAnimators, ASetForClipsTheControllerLacksIsRefusedWithFileAndKey) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_arms";
  // Clears what an earlier run may have left, so the folder holds just the two files written below
  // and the error count is theirs alone.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "anim" / "arms");
  std::filesystem::copy_file(EXFIL_SOURCE_DATA_DIR "/anim/arms.json", dir / "anim" / "arms.json");
  std::FILE* file = std::fopen((dir / "anim" / "arms" / "HandAnim_X.json").c_str(), "w");
  std::fputs(R"({"controller": "arms", "clips": [{"name": "Reload_Long", "length": 2}]})", file);
  std::fclose(file);
  testing_support::LogCapture log;
  const auto loaded = game::ArmsAnimators::Load(dir);
  // One bad clip set refuses the whole load, not just that set, even though the controller beside
  // it is the shipped one.
  EXPECT_EQ(loaded.animators, nullptr);
  EXPECT_EQ(loaded.errorCount, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "data/anim/arms/HandAnim_X.json: clips[0].name: \"Reload_Long\" is no clip "
                      "of \"arms\""),
            1);
}

}  // namespace
