#include "game/player/weapon_projectile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/items/weapon_storage.h"
#include "game/player/player_entity.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using game::AudioMessageHub;
using game::FireModeE;
using game::IngameMessageHub;
using game::ItemNameE;
using game::ItemOperationMessageHub;
using game::WeaponDataSO;
using game::WeaponProjectile;

constexpr ItemNameE kAmmo = ItemNameE::AmmoPack_45ACP;

WeaponDataSO Definition(FireModeE mode, float fireRate, int magSize, int burstRound = 1,
                        float burstInterval = 0.f) {
  WeaponDataSO wd;
  wd.id = "TestGun";
  wd.fireMode = mode;
  wd.fireRate = fireRate;
  wd.magSize = magSize;
  wd.burstRound = burstRound;
  wd.burstInterval = burstInterval;
  wd.ammoName = kAmmo;
  wd.fireSFX.Volume = 0.9f;
  return wd;
}

/// Holds the trigger the way the equipment machine does: one attempt per frame, from a step
/// that runs before the gun's own (the player is built before its guns).
class TriggerFinger final : public engine::Component {
 public:
  WeaponProjectile* gun = nullptr;
  bool held = false;
  int accepted = 0;

 protected:
  void Update() override {
    if (held && gun != nullptr && gun->Trigger().Try()) ++accepted;
  }
};

/// A gun on its own model, a backpack behind the item hubs, and a record of every shot, sound,
/// gun-shot message and recovery.
class WeaponProjectileTest : public testing::Test {
 protected:
  WeaponProjectileTest() {
    finger = engine::GameObject::Create("Finger")->AddComponent<TriggerFinger>();
    hubs.Answer(ItemOperationMessageHub::RequestConsumeItem,
                {this, &WeaponProjectileTest::Consume});
    hubs.Answer(ItemOperationMessageHub::CheckBackPackItemCount,
                {this, &WeaponProjectileTest::Count});
    hubs.Listen(ItemOperationMessageHub::RequestReturnAmmo, {this, &WeaponProjectileTest::Return});
    hubs.Listen(IngameMessageHub::GunShotOccurs, {this, &WeaponProjectileTest::Heard});
    hubs.Listen(AudioMessageHub::PlayInsAudioAtPos, {this, &WeaponProjectileTest::Sound});
  }

  WeaponProjectile* Gun(const WeaponDataSO& wd, int backpackAmmo) {
    backpack = backpackAmmo;
    engine::GameObject* model = engine::GameObject::Create("GunModel");
    model->transform()->SetPosition({1.f, 2.f, 3.f});
    engine::GameObject* pivot = engine::GameObject::Create("Pivot", model->transform());
    pivot->transform()->SetLocalPosition({0.f, 0.f, 0.5f});
    gun = model->AddComponent<WeaponProjectile>();
    gun->pivotT = pivot->transform()->handle();
    gun->InitWeapon(&wd);
    gun->Firing().AddListener({this, &WeaponProjectileTest::Shot});
    gun->RecoverRecoil().AddListener({this, &WeaponProjectileTest::Recovered});
    finger->gun = gun;
    return gun;
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }
  void Hold(int frames) {
    finger->held = true;
    Tick(frames);
    finger->held = false;
  }

  /// Frames between consecutive shots.
  std::vector<long long> Gaps() const {
    std::vector<long long> gaps;
    for (std::size_t i = 1; i < shotFrames.size(); ++i)
      gaps.push_back(shotFrames[i] - shotFrames[i - 1]);
    return gaps;
  }
  std::vector<long long> ShotsFromFirst() const {
    std::vector<long long> frames;
    for (long long f : shotFrames) frames.push_back(f - shotFrames.front());
    return frames;
  }

  int Consume(ItemNameE item, int count) {
    EXPECT_EQ(item, kAmmo);
    requests.push_back(count);
    const int taken = std::min(count, backpack);
    backpack -= taken;
    return taken;
  }
  int Count(ItemNameE item) { return item == kAmmo ? backpack : 0; }
  void Return(ItemNameE item, int count) {
    EXPECT_EQ(item, kAmmo);
    returned += count;
  }
  void Heard(glm::vec3 at) { heardAt.push_back(at); }
  void Sound(game::AudioClipConfig clip, glm::vec3 at) {
    EXPECT_FLOAT_EQ(clip.Volume, 0.9f);
    soundAt.push_back(at);
  }
  void Shot() {
    shotFrames.push_back(engine::Time::frameCount());
    ammoSeenAtShot.push_back(gun->CurAmmo());
  }
  void Recovered() { recoverFrames.push_back(engine::Time::frameCount()); }

  engine::Engine engine;
  TriggerFinger* finger = nullptr;
  WeaponProjectile* gun = nullptr;
  int backpack = 0;
  int returned = 0;
  std::vector<int> requests;
  std::vector<glm::vec3> heardAt, soundAt;
  std::vector<long long> shotFrames, recoverFrames;
  std::vector<int> ammoSeenAtShot;
  game::HubSubscriptions hubs;
};

TEST_F(WeaponProjectileTest, AutoFireSpacesShotsByTheIntervalRoundedUpToWholeFrames) {
  struct Case {
    float fireRate;  // shots per minute
    float dt;        // seconds per frame
    long long gap;   // frames
  };
  // 600 at 60 Hz is exactly 6 frames: float steps that land a hair above 0 must not cost a 7th.
  const Case cases[] = {{600.f, 0.03f, 4},
                        {600.f, 1.f / 60.f, 6},
                        {800.f, 1.f / 60.f, 5},
                        {900.f, 1.f / 60.f, 4},
                        {450.f, 1.f / 60.f, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fireRate);
    SCOPED_TRACE(c.dt);
    engine.SetFixedStep(c.dt);
    shotFrames.clear();
    const WeaponDataSO wd = Definition(FireModeE::Auto, c.fireRate, 30);
    Gun(wd, 30);
    Hold(static_cast<int>(c.gap) * 4);
    EXPECT_EQ(Gaps(), std::vector<long long>(3, c.gap));
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

TEST_F(WeaponProjectileTest, AHeldTriggerEmptiesTheMagazineThenTheViewMayRecover) {
  const WeaponDataSO wd = Definition(FireModeE::Auto, 800.f, 30);
  Gun(wd, 100);
  EXPECT_EQ(gun->CurAmmo(), 30);
  EXPECT_EQ(backpack, 70);
  Hold(30 * 5 + 30);
  EXPECT_EQ(shotFrames.size(), 30u);
  EXPECT_EQ(ammoSeenAtShot.front(), 29);  // the gun's own step runs first
  EXPECT_TRUE(gun->IsMagDry());
  EXPECT_EQ(backpack, 70);  // firing never touches the reserve
  // Once, 0.075 + 0.1 s (11 frames) after the last shot; every earlier check was restarted.
  ASSERT_EQ(recoverFrames.size(), 1u);
  EXPECT_EQ(recoverFrames.front() - shotFrames.back(), 11);
}

TEST_F(WeaponProjectileTest, AHeldBurstTriggerRepeatsBursts) {
  struct Case {
    int burstRound;
    float fireRate;
    float burstInterval;           // seconds
    std::vector<long long> shots;  // frames from the first shot
  };
  const Case cases[] = {
      // 4 frames between the shots of a burst; the next burst waits 0.3 s (18 frames) after the
      // last shot's step and is tried on the frame after.
      {3, 900.f, 0.3f, {0, 4, 8, 27, 31, 35}},
      // One shot per burst: the 0.2 s pause outlasts the 0.133 s interval.
      {1, 450.f, 0.2f, {0, 13, 26, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.burstRound);
    shotFrames.clear();
    const WeaponDataSO wd =
        Definition(FireModeE::Burst, c.fireRate, 30, c.burstRound, c.burstInterval);
    Gun(wd, 30);
    Hold(static_cast<int>(c.shots.back()) + 1);
    EXPECT_EQ(ShotsFromFirst(), c.shots);
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

TEST_F(WeaponProjectileTest, ABurstNeverFiresMoreThanTheMagazineHolds) {
  const WeaponDataSO wd = Definition(FireModeE::Burst, 900.f, 5, 3, 0.3f);
  Gun(wd, 5);
  Hold(31 + 20);
  EXPECT_EQ(ShotsFromFirst(), (std::vector<long long>{0, 4, 8, 27, 31}));
  EXPECT_TRUE(gun->IsMagDry());
  // The short burst's last shot restarts the recovery check: 0.067 + 0.1 s is 10 frames.
  ASSERT_FALSE(recoverFrames.empty());
  EXPECT_EQ(recoverFrames.back() - shotFrames.back(), 10);
  EXPECT_TRUE(gun->IsBurstEnd());
}

TEST_F(WeaponProjectileTest, ReloadTakesWhatTheMagazineLacksFromTheBackpack) {
  struct Case {
    int loaded;       // cartridges in the magazine before the reload
    int reserve;      // in the backpack
    bool reloadable;  // what the reload check answers
    int requested;    // asked of the backpack on completion, -1 for nothing
    int magazineAfter;
    int reserveAfter;
  };
  const Case cases[] = {
      {12, 100, true, 19, 31, 81},  // one chambered: a full magazine plus that one
      {0, 100, true, 30, 30, 70},    {0, 5, true, 30, 5, 0},  // a short backpack gives what it has
      {12, 0, false, 19, 12, 0},                              // nothing to reload with
      {30, 100, false, -1, 30, 100}, {31, 100, false, -1, 31, 100},
  };
  const WeaponDataSO wd = Definition(FireModeE::Auto, 600.f, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    SCOPED_TRACE(c.reserve);
    // The first magazine comes from the backpack, as much as it has.
    Gun(wd, c.loaded);
    if (c.loaded > 30) gun->CurAmmoValue().Set(c.loaded);
    ASSERT_EQ(gun->CurAmmo(), c.loaded);
    backpack = c.reserve;
    requests.clear();
    EXPECT_EQ(gun->CheckReloadable(), c.reloadable);
    gun->OnReloadComplete();
    EXPECT_EQ(requests, c.requested < 0 ? std::vector<int>{} : std::vector<int>{c.requested});
    EXPECT_EQ(gun->CurAmmo(), c.magazineAfter);
    EXPECT_EQ(backpack, c.reserveAfter);
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

TEST_F(WeaponProjectileTest, TheTriggerRefusesAnEmptyMagazineARunningIntervalAndABadRate) {
  const WeaponDataSO auto30 = Definition(FireModeE::Auto, 600.f, 30);
  Gun(auto30, 0);
  EXPECT_TRUE(gun->IsMagDry());
  EXPECT_FALSE(gun->Trigger().Try());

  gun->CurAmmoValue().Set(2);
  EXPECT_TRUE(gun->Trigger().Try());
  EXPECT_FALSE(gun->Trigger().Try());  // the interval has only just begun
  Tick(6);
  EXPECT_TRUE(gun->Trigger().Try());
  Tick(6);
  EXPECT_FALSE(gun->Trigger().Try());  // empty again
  EXPECT_EQ(shotFrames.size(), 2u);

  testing_support::LogCapture log;
  const WeaponDataSO broken = Definition(FireModeE::Auto, 0.f, 30);
  Gun(broken, 30);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Error,
                "WeaponProjectile: TestGun: fireRate must be > 0 (got 0); the gun does not fire"),
      1);
  Tick(10);
  EXPECT_FALSE(gun->Trigger().Try());
  EXPECT_EQ(gun->CurAmmo(), 30);
}

TEST_F(WeaponProjectileTest, AGunPutAwayMidBurstTakesTheTriggerAgainWhenDrawn) {
  const WeaponDataSO wd = Definition(FireModeE::Burst, 900.f, 30, 3, 0.3f);
  Gun(wd, 30);
  Hold(1);
  EXPECT_FALSE(gun->IsBurstEnd());
  gun->gameObject()->SetActive(false);
  EXPECT_TRUE(gun->IsBurstEnd());
  Tick(60);
  EXPECT_EQ(shotFrames.size(), 1u);  // the burst's remaining steps went with the put-away gun

  gun->gameObject()->SetActive(true);
  EXPECT_TRUE(gun->IsBurstEnd());
  Hold(5 + 8 + 1);
  // The interval left from the first shot runs down while drawn, then a whole burst fires.
  ASSERT_EQ(shotFrames.size(), 4u);
  EXPECT_EQ(shotFrames[3] - shotFrames[1], 8);
}

TEST_F(WeaponProjectileTest, EachShotIsHeardAndSoundedUnlessSilenced) {
  struct Case {
    bool suppressed;
    std::size_t heard;
  };
  for (const Case c : {Case{false, 2}, Case{true, 0}}) {
    SCOPED_TRACE(c.suppressed);
    heardAt.clear();
    soundAt.clear();
    shotFrames.clear();
    const WeaponDataSO wd = Definition(FireModeE::Auto, 600.f, 30);
    Gun(wd, 30);
    gun->isSuppressed = c.suppressed;
    Hold(7);
    ASSERT_EQ(shotFrames.size(), 2u);
    EXPECT_EQ(heardAt.size(), c.heard);
    if (!heardAt.empty()) {
      EXPECT_EQ(heardAt.front(), glm::vec3(1.f, 2.f, 3.f));
    }
    ASSERT_EQ(soundAt.size(), 2u);
    EXPECT_EQ(soundAt.front(), glm::vec3(1.f, 2.f, 3.5f));  // at the pivot
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

TEST_F(WeaponProjectileTest, TheMuzzleFlashShowsAtItsRate) {
  engine::ParticleSettings flashSettings;
  flashSettings.burstCount = 1;
  flashSettings.maxParticles = 512;
  flashSettings.lifetimeMin = flashSettings.lifetimeMax = 1000.f;
  struct Case {
    float rate;
    int minFlashes, maxFlashes;  // of 200 shots
  };
  for (const Case c : {Case{0.f, 0, 0}, Case{0.5f, 80, 120}, Case{1.f, 200, 200}}) {
    SCOPED_TRACE(c.rate);
    const WeaponDataSO wd = Definition(FireModeE::Auto, 600.f, 200);
    Gun(wd, 200);
    auto* flash = engine::GameObject::Create("Flash", gun->transform())
                      ->AddComponent<engine::ParticleSystem>(flashSettings, engine::Random(7));
    gun->muzzleFireFx = engine::Handle<engine::ParticleSystem>::From(flash);
    gun->muzzleFireRandRate = c.rate;
    for (int i = 0; i < 200; ++i) gun->IgniteWeapon();
    EXPECT_GE(flash->aliveCount(), c.minFlashes);
    EXPECT_LE(flash->aliveCount(), c.maxFlashes);
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

TEST_F(WeaponProjectileTest, DroppingReturnsTheMagazineToTheBackpack) {
  const WeaponDataSO wd = Definition(FireModeE::Auto, 600.f, 7);
  Gun(wd, 7);
  gun->OnDrop();
  EXPECT_EQ(returned, 7);
  EXPECT_EQ(gun->CurAmmo(), 7);

  returned = -1;
  Gun(wd, 0);
  gun->OnDrop();
  EXPECT_EQ(returned, -1);  // an empty magazine returns nothing
}

TEST_F(WeaponProjectileTest, FiringAndReloadingAllocateNothingOnceWarm) {
  shotFrames.reserve(256);
  ammoSeenAtShot.reserve(256);
  recoverFrames.reserve(256);
  heardAt.reserve(256);
  soundAt.reserve(256);
  requests.reserve(256);
  struct Case {
    FireModeE mode;
    float fireRate;
    int burstRound;
    float burstInterval;
  };
  for (const Case c :
       {Case{FireModeE::Auto, 800.f, 1, 0.f}, Case{FireModeE::Burst, 900.f, 3, 0.3f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const WeaponDataSO wd = Definition(c.mode, c.fireRate, 30, c.burstRound, c.burstInterval);
    Gun(wd, 1000);
    const auto magazine = [&] {
      Hold(400);
      Tick(60);
      gun->OnReloadComplete();
    };
    magazine();  // the first delayed calls size the engine's lists
    shotFrames.clear();
    testing_support::AllocationCounter counter;
    magazine();
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(shotFrames.size(), 30u);
    engine::GameObject::Destroy(gun->gameObject());
    Tick();
  }
}

/// The gun as the raid builds it: the holster instantiates the model and sets it up, and the
/// player entity takes it in hand.
class HeldWeaponProjectileTest : public WeaponProjectileTest {
 public:
  engine::GameObject* Model(std::string_view, engine::Transform* parent) {
    engine::GameObject* model = engine::GameObject::Create("GunModel", parent);
    model->AddComponent<WeaponProjectile>();
    return model;
  }
};

TEST_F(HeldWeaponProjectileTest, TheHeldGunHearsTheBackpackRefreshUntilPutAway) {
  WeaponDataSO wd = Definition(FireModeE::Burst, 450.f, 7, 1, 0.2f);
  wd.weaponName = game::WeaponNameE::M1911;
  wd.gunAssetReference = "Gun_M1911";
  game::WeaponStorageSaveData record;
  record.ChangeWeaponGearStats(game::WeaponNameE::M1911, game::GearingStatsE::Slot1);

  engine::GameObject* body = engine::GameObject::Create("Player");
  auto* player = body->AddComponent<game::PlayerEntity>();
  game::WeaponStorage holster({this, &HeldWeaponProjectileTest::Model});
  backpack = 60;
  holster.InGameInit(body->transform(), &record, {{game::WeaponNameE::M1911, &wd}});
  ASSERT_EQ(holster.GearWeaponInstanceList().size(), 1u);
  auto* geared = const_cast<game::WeaponInstance*>(holster.GearWeaponInstanceList().front());
  auto* held = dynamic_cast<WeaponProjectile*>(geared->WeaponComp());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->CurAmmo(), 7);  // the first magazine, from the backpack
  EXPECT_EQ(backpack, 53);
  EXPECT_TRUE(held->gameObject()->activeSelf());

  player->RegisterWeapon(&wd, geared);
  EXPECT_FALSE(player->IsCurWeaponMagDry());
  backpack = 40;
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
  EXPECT_EQ(held->BackpackAmmo(), 40);
  player->OnTriggerButtonDown().Invoke();  // the trigger notice changes nothing on this gun
  EXPECT_EQ(held->CurAmmo(), 7);

  player->UnregisterWeapon();
  backpack = 10;
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
  EXPECT_EQ(held->BackpackAmmo(), 40);

  held->CurAmmoValue().Set(0);
  EXPECT_TRUE(player->IsCurWeaponMagDry());
}

}  // namespace
