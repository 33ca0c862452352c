/*
 * Fires the mercenary's hitscan attack and checks its spread, damage, muzzle flash and sound. A
 * shot starts from the entity's Attacking event; the pattern aims at the brain's targetTransform,
 * takes a flash from its pool and raises a sound, and a hit also raises SomeoneGetHurt. The
 * fixture counts these through hub subscriptions. Most tests set the target and raise Attacking by
 * hand, while the last one leaves both to the brain.
 */
#include "game/enemies/enemy_attack_pattern_mercen.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "enemy_scene.h"
#include "engine/assets/asset_catalog.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_brain.h"
#include "game/resources/pool_manager.h"
#include "game/resources/resource_load_manager.h"
#include "support/log_capture.h"

namespace {

/// The shipped catalogue and the effect pools, a player, and the shots and sounds raised.
class MercenShotTest : public enemy_test::EnemyScene {
 protected:
  MercenShotTest() {
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalog(engine::AssetCatalog::DefaultDataFolder()));
    pools = engine::GameObject::Create("Pools")->AddComponent<game::PoolManager>();
    std::ifstream file(EXFIL_SOURCE_DATA_DIR "/pools.json");
    std::stringstream text;
    text << file.rdbuf();
    // The pool data is parsed against the loader's catalogue, so the catalogue has to be loaded
    // first.
    pools->SetPoolAssetData(game::PoolAssetDataSO::Parse(text.str(), "pools", &loader->Catalog()));
    loader->LoadAllData();
    Tick();
    loader->LoadAssetsByAssetKey("FX");
    Tick();
    // The list is dereferenced unchecked, so the FX request and the Tick after it must come before
    // this.
    pools->GenPoolByAssetList(*loader->FindAssetList("FX"));
    // Pools are looked up by the asset's GUID as text, not by its name.
    flashPool = loader->Catalog().FindByName("FX_MuzzleFlash")->guid.ToString(false);
    hubs.Listen(game::IngameMessageHub::SomeoneGetHurt, {this, &MercenShotTest::OnHurt});
    hubs.Listen(game::AudioMessageHub::PlayInsAudioAtPos, {this, &MercenShotTest::OnSound});
  }
  void OnHurt(engine::Handle<engine::Transform>, game::Damage) { ++hurts; }
  void OnSound(game::AudioClipConfig clip, glm::vec3) {
    // Adds 1 only for the clip Mercenary() read from the pattern, so a shout never counts as a
    // shot.
    sounds += clip == shotSound;
    shouts += clip.AudioClipAssetRef == loader->Catalog().FindByName("Sfx_MercenaryShout")->guid;
  }

  /// A mercenary at the origin facing +Z with the player as its target, `distance` metres ahead.
  game::EnemyAttackPattern_Mercen* Mercenary(float distance) {
    Spawn(player_test::ShippedTuning(), {0.f, 0.f, distance});
    mercenary = SpawnEnemy("mercenary");
    Tick();
    brain = mercenary->EnemyBrain().Get();
    // Given directly, so a shot doesn't depend on the brain noticing the player first.
    brain->targetTransform = player->transform()->handle();
    auto* pattern = mercenary->GetComponent<game::EnemyAttackPattern_Mercen>();
    shotSound = pattern->atkAudio;
    return pattern;
  }
  // Falls by one while a flash is out and rises again when it returns.
  int IdleFlashes() const { return pools->FindPool(flashPool)->IdleCount(); }
  /// How far the shot along `direction` passes from the aim point.
  glm::vec3 AimPoint() const { return player->transform()->position() + glm::vec3(0, 1.5f, 0); }
  // Distance from a point to a line: the length of the unit direction crossed with the vector from
  // muzzle to aim point. A shot straight at the point gives 0; one off by an angle whose sine is
  // 0.03 at 20 m gives 0.6. Without normalizing, the result would grow with the direction's
  // length.
  float Miss(game::EnemyAttackPattern_Mercen& pattern, const glm::vec3& direction) const {
    const glm::vec3 muzzle = pattern.muzzlePos.Get()->position();
    return glm::length(glm::cross(glm::normalize(direction), AimPoint() - muzzle));
  }

  game::ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
  std::string flashPool;
  game::HubSubscriptions hubs;
  game::EnemyEntity* mercenary = nullptr;
  game::EnemyBrain* brain = nullptr;
  game::AudioClipConfig shotSound;
  int hurts = 0;
  int sounds = 0;
  int shouts = 0;
};

TEST_F(MercenShotTest, ShotsMissByAtMostTheInaccuracyAndAboveOneOnlyMissMoreOften) {
  struct Case {
    float inaccuracy;
    float largestMiss;  // metres at the target, about the inaccuracy up to 1
    float shareAtLargest;
  };
  // For 4, about 300 of the 400 shots should land on the rim; asking for half leaves room for
  // chance.
  const Case kCases[] = {{0.f, 0.f, 0.f}, {0.6f, 0.6f, 0.f}, {1.f, 1.f, 0.f}, {4.f, 1.f, 0.5f}};
  game::EnemyAttackPattern_Mercen* pattern = Mercenary(20.f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.inaccuracy);
    pattern->inaccuracy = c.inaccuracy;
    float largest = 0.f;
    int atLargest = 0;
    constexpr int kShots = 400;
    for (int i = 0; i < kShots; ++i) {
      // Only works out a direction: nothing is fired and no time passes between samples.
      const float miss = Miss(*pattern, pattern->CalculateHitscanDir());
      largest = std::max(largest, miss);
      atLargest += miss > 0.98f * c.largestMiss && c.largestMiss > 0.f;
    }
    // The small constant leaves room for rounding when the allowed miss is 0, where 1% of it would
    // be nothing.
    EXPECT_LE(largest, c.largestMiss * 1.01f + 1e-4f);
    // Shows that the full spread is used: at 0.6 some shot must miss by at least 0.57 m.
    EXPECT_GE(largest, c.largestMiss * 0.95f);
    // With 4 every draw of t above 1/4 lands on the rim: three shots in four.
    EXPECT_GE(static_cast<float>(atLargest) / kShots, c.shareAtLargest);
  }
}

TEST_F(MercenShotTest, ShotsAtThePlayerHitSomeTimesForThePowerAndAlwaysFlashAndSound) {
  game::EnemyAttackPattern_Mercen* pattern = Mercenary(15.f);
  ASSERT_FALSE(pattern->muzzleFx.empty());
  const int flashes = IdleFlashes();
  const float healthBefore = player->Health().Val();
  constexpr int kShots = 10;
  for (int i = 0; i < kShots; ++i) {
    // Set again for each shot, since the brain runs during the ticks in between.
    brain->targetTransform = player->transform()->handle();
    mercenary->Attacking().Invoke();
    if (i == 0) {
      EXPECT_EQ(IdleFlashes(), flashes - 1) << "the flash comes from its pool";
    }
    TickSeconds(0.3f);  // the flash is back in its pool by the next shot
  }
  EXPECT_EQ(IdleFlashes(), flashes);
  EXPECT_EQ(sounds, kShots);
  // At 15 m a spread of 0.6 m around the chest hits the 0.35 m capsule some of the time.
  EXPECT_GT(hurts, 0);
  // A full count would mean the spread has no effect at this range.
  EXPECT_LT(hurts, kShots);
  // Each hit costs 7, so 4 hits would cost 28.
  EXPECT_FLOAT_EQ(player->Health().Val(), healthBefore - 7.f * static_cast<float>(hurts));
}

TEST_F(MercenShotTest, AWallStopsTheShotButNotItsFlashOrSoundAndNoTargetMeansNoShot) {
  Box({0.f, 1.f, 8.f}, {6.f, 3.f, 0.4f});  // also hides the player, so the brain never fires
  game::EnemyAttackPattern_Mercen* pattern = Mercenary(15.f);
  // With no spread, a count of zero hits can only come from the wall, not from a stray shot.
  pattern->inaccuracy = 0.f;
  const int flashes = IdleFlashes();
  mercenary->Attacking().Invoke();
  EXPECT_EQ(hurts, 0);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(IdleFlashes(), flashes - 1);
  // Lets the flash return, so the idle count can be compared with the starting one again.
  TickSeconds(0.3f);

  brain->targetTransform = {};
  mercenary->Attacking().Invoke();
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(IdleFlashes(), flashes);
}

TEST_F(MercenShotTest, TheShotReachesAPlayerKeptUnderAFolder) {
  game::EnemyAttackPattern_Mercen* pattern = Mercenary(10.f);
  // Makes the single shot certain to hit, so exactly one hurt can be expected.
  pattern->inaccuracy = 0.f;
  // The top of the player's hierarchy becomes the folder, which no one registered.
  engine::GameObject* folder = engine::GameObject::Create("Actors");
  player->transform()->SetParent(folder->transform(), true);
  const float healthBefore = player->Health().Val();
  mercenary->Attacking().Invoke();
  EXPECT_EQ(hurts, 1);
  // The health loss shows that the hit was credited to the player and not to the folder above it.
  EXPECT_FLOAT_EQ(player->Health().Val(), healthBefore - 7.f);
}

TEST_F(MercenShotTest, AMercenaryThatNoticesThePlayerShoutsOnce) {
  Mercenary(12.f);
  // Takes back the target Mercenary() set, so the brain has to notice the player by itself.
  brain->targetTransform = {};
  TickSeconds(3.f);
  EXPECT_EQ(mercenary->CurBrainState(), game::EnemyBrainState::Attack);
  // It has noticed the player and gone on to attack by now, and the shout must not repeat along
  // the way.
  EXPECT_EQ(shouts, 1);
}

}  // namespace
