/*
 * Fires a real gun held by a player entity and checks where the rays go, how the spread grows and
 * recovers, and which damage and impact marks follow. The fixture's constructor prepares the
 * backpack answers, effect pools, battle manager and gun data. A shooting test then calls Build
 * for the player, Gear for the gun and Shoot for a shot, in that order, because Gear registers
 * with the player and Shoot pulls that gun's trigger. The gun data is shared by pointer, so tests
 * that need another pattern or effect name write it before Gear.
 */
#include "game/player/muzzle_handler_player.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/entities/battle_command_manager.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_camera.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/raid_scene.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"
#include "player_scene.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using game::HandEquipState;
using game::HitBoxTypeE;
using game::MovementState;

// Pools are looked up by guid while the gun data refers to its effects by asset name, so both
// guids have to match the catalogue entries below.
constexpr const char* kDirtGuid = "000000000000000000000000000000d1";
constexpr const char* kBloodGuid = "000000000000000000000000000000d2";
// The two impact effects under the names the guns give them, in one loading group.
constexpr const char* kCatalogue = R"({"assets": [
  {"guid": "000000000000000000000000000000d1", "name": "FX_DirtImpact", "kind": "prefab",
   "source": {"factory": "ImpactEffect", "params": {"returnSeconds": 1.5}}},
  {"guid": "000000000000000000000000000000d2", "name": "FX_BloodImpact", "kind": "prefab",
   "source": {"factory": "ImpactEffect", "params": {"returnSeconds": 1.5}}},
  {"guid": "000000000000000000000000000000e1", "name": "List", "kind": "asset_list",
   "source": {"label": "FX", "assets": ["000000000000000000000000000000d1",
     "000000000000000000000000000000d2"]}}],
  "labels": {"ItemData": [], "WeaponData": [], "AssetLists": ["000000000000000000000000000000e1"]}})";

// Twelve copies of each effect. The steady fire test compares an idle count with this 12, so the
// two numbers change together.
constexpr const char* kPools = R"({"poolAssetList": [
  {"assetRef": "000000000000000000000000000000d1", "initCount": 12},
  {"assetRef": "000000000000000000000000000000d2", "initCount": 12}]})";

// Grants the full amount asked for, so a reload is not cut short by the backpack.
int ConsumeAll(game::ItemNameE, int count) {
  return count;
}
// A fixed stock that does not fall as rounds are consumed.
int Plenty(game::ItemNameE) {
  return 1000;
}

/// The player with a muzzle at eye height and the camera, a real gun fed by an endless backpack,
/// the impact pools and a battle manager with the shipped multipliers. Shots go along +Z.
class MuzzleTest : public player_test::PlayerScene {
 protected:
  // The order matters: the pool list is parsed against the catalogue, so the catalogue text is
  // loaded first, and the pools are generated from the FX list, so that list has to be loaded
  // before them.
  MuzzleTest() {
    hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);
    hubs.Answer(game::ItemOperationMessageHub::CheckBackPackItemCount, &Plenty);
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalogText(kCatalogue, "."));
    pools = engine::GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    pools->SetPoolAssetData(game::PoolAssetDataSO::Parse(kPools, "pools", &loader->Catalog()));
    loader->LoadAllData();
    Tick();
    // A tick follows this load before its result is used, because the list is dereferenced two
    // lines further down.
    loader->LoadAssetsByAssetKey("FX");
    Tick();
    pools->GenPoolByAssetList(*loader->FindAssetList("FX"));
    battle = engine::GameObject::Create("Battle")->AddComponent<game::BattleCommandManager>();
    // With the gun's power of 32 these give 32 for Common and Torso, 96 for Head and 24 for Limb,
    // the numbers behind kHits.
    battle->hitBoxDictionary = {{HitBoxTypeE::Common, 1.f},
                                {HitBoxTypeE::Head, 3.f},
                                {HitBoxTypeE::Limb, 0.75f},
                                {HitBoxTypeE::Torso, 1.f}};

    gunData.id = "TestGun";
    gunData.power = 32.f;
    gunData.fireRate = 600.f;
    gunData.magSize = 30;
    // A shot adds 0.25 to an inaccuracy that starts at 0 and has its ceiling at 0.5. At 0.25
    // recovered per second, a fall from the ceiling back to rest takes two seconds.
    gunData.baseInaccuracy = 0.f;
    gunData.iterationInaccuracy = 0.25f;
    gunData.maxInaccuracy = 0.5f;
    gunData.inaccuracyRecoverSpeed = 0.25f;
    gunData.dirtImpactAssetReference = "FX_DirtImpact";
    gunData.bloodImpactAssetReference = "FX_BloodImpact";
    // Three equal points, so an aimed shot leans left and up whichever point the camera has
    // reached.
    gunData.WriteSprayPattern({{-3.f, 4.f}, {-3.f, 4.f}, {-3.f, 4.f}});
  }

  /// The player and its muzzle, which looks straight along +Z from 1.6 m.
  void Build() {
    player = game::BuildPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
    // The muzzle sits on a child of the player that also serves as the camera's look root, so it
    // follows the body's yaw and the view's pitch.
    engine::GameObject* view = engine::GameObject::Create("View", player->transform());
    view->transform()->SetLocalPosition({0.f, 1.6f, 0.f});
    muzzle = view->AddComponent<game::MuzzleHandler_Player>();
    camera = player->gameObject()->AddComponent<game::PlayerCamera>();
    camera->playerRoot = player->transform()->handle();
    camera->lookRoot = view->transform()->handle();
    // Both components must be in the list before RegisterComponent runs. Afterwards the entity
    // returns them from MuzzleHandler and PlayerCamera, and RegisterWeapon passes the gun on to
    // both.
    player->entityCompList.push_back(engine::Handle<game::EntityComponent>::From(muzzle));
    player->entityCompList.push_back(engine::Handle<game::EntityComponent>::From(camera));
    player->RegisterComponent();
    Tick(10);
  }

  /// A gun registered through the entity, as the inventory hands one over.
  game::WeaponProjectile* Gear() {
    gun = engine::GameObject::Create("Gun")->AddComponent<game::WeaponProjectile>();
    gun->InitWeapon(&gunData);
    // The entity receives a pointer into this optional, and emplace destroys the earlier instance
    // in place. Before a second Gear the former gun therefore has to be unregistered.
    instance.emplace(gun, gun->gameObject(), &gunData, nullptr);
    player->RegisterWeapon(&gunData, &*instance);
    return gun;
  }

  /// One accepted trigger attempt; the interval runs out first.
  void Shoot() {
    // The inaccuracy recovers during these ten frames, so a value set before Shoot has shrunk by
    // the time the gun fires. Tests that need an exact value start from 0, which is already the
    // resting value.
    Tick(10);
    // A failed ASSERT leaves just this helper; the calling test runs on with the shot missing.
    ASSERT_TRUE(gun->Trigger().Try());
  }

  /// A living zombie whose one hit box of `region` is a sphere at `centre`.
  game::Entity* Target(const glm::vec3& centre, HitBoxTypeE region, bool withHitBox = true) {
    engine::GameObject* root = engine::GameObject::Create("Zombie");
    root->SetActive(false);  // authored before its creation step
    auto* entity = root->AddComponent<game::Entity>();
    entity->entityCamp = game::Camp::Zombie;
    entity->maxHealth = 100.f;
    engine::GameObject* box = engine::GameObject::Create("HitBox", root->transform());
    box->SetLayer(game::GameLayers::kZombie);
    // Only the box is moved to `centre`, not the root. With a radius of 0.3 a box at z = 5 is hit
    // at z = 4.7.
    box->transform()->SetPosition(centre);
    box->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    // The hit box is given the root's handle, so damage is addressed to the entity and not to the
    // collider's own object. Without this component the sphere still stands on the zombie layer
    // and can stop a ray.
    if (withHitBox) box->AddComponent<game::DamageHitBox>(region, root->transform()->handle());
    root->SetActive(true);
    Tick();
    return entity;
  }

  // The pool is dereferenced unchecked, so call this only while the pool for `guid` exists.
  int Idle(const char* guid) const { return pools->FindPool(guid)->IdleCount(); }
  /// The copy of the pool that is out, or nullptr.
  engine::GameObject* HandedOut(const char* guid) const {
    // Copies stay children of the pool's root while they are out, so an active child is one in
    // use. With several out this returns the first in child order, which need not be the latest.
    const engine::Transform* root = pools->FindPool(guid)->PoolRootObject()->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* copy = root->GetChild(i)->gameObject();
      if (copy->activeSelf()) return copy;
    }
    return nullptr;
  }

  // The hub listeners in these tests are lambdas without captures, so they reach the test's data
  // through static pointers. A test points them at its own variable before the first event and
  // clears them at its end, because that variable dies with the test.
  static inline float* s_Published = nullptr;
  static inline int* s_Count = nullptr;
  static inline std::vector<std::pair<engine::Handle<engine::Transform>, game::Damage>>* s_Sent =
      nullptr;
  std::vector<std::pair<engine::Handle<engine::Transform>, game::Damage>> sent;

  game::HubSubscriptions hubs;
  game::ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
  game::BattleCommandManager* battle = nullptr;
  game::MuzzleHandler_Player* muzzle = nullptr;
  game::PlayerCamera* camera = nullptr;
  // The muzzle hands back this very address from WeaponData, so the object has to outlive the
  // gun's use. It is declared before `instance`, which points at it and is therefore destroyed
  // first.
  game::WeaponDataSO gunData;
  game::WeaponProjectile* gun = nullptr;
  std::optional<game::WeaponInstance> instance;
};

// One pair of states and the multiplier expected on the current inaccuracy.
struct StanceCase {
  MovementState movement;
  HandEquipState equip;
  float factor;
};
// From 0.1 the rows expect 0.1 at rest, 0.2 in motion, 0.06 crouched and 0.035 aimed. The last row
// shows that the factors do not multiply: crouching and aiming gives 0.35, not 0.6 * 0.35 = 0.21.
constexpr StanceCase kStances[] = {
    {MovementState::Idle, HandEquipState::Idle, 1.f},
    {MovementState::Walk, HandEquipState::HipFire, 2.f},
    {MovementState::Rush, HandEquipState::Idle, 2.f},
    {MovementState::Jump, HandEquipState::Idle, 2.f},
    {MovementState::Slide, HandEquipState::Idle, 2.f},
    {MovementState::Crouch, HandEquipState::HipFire, 0.6f},
    {MovementState::Walk, HandEquipState::Aim, 0.35f},  // aiming overrides the movement
    {MovementState::Crouch, HandEquipState::AimFire, 0.35f},
};

TEST_F(MuzzleTest, StanceAndAimScaleTheInaccuracy) {
  Build();
  Gear();
  for (const StanceCase& c : kStances) {
    // The trace number holds the movement in its tens and the hand state in its units.
    SCOPED_TRACE(static_cast<int>(c.movement) * 10 + static_cast<int>(c.equip));
    // Both state machines are put straight into the wanted state. No tick follows before the
    // check, so neither can move on and the 0.1 has no time to recover.
    player->PlayerStateFsm().SetDefaultState(c.movement);
    player->EquipmentStateFsm().SetDefaultState(c.equip);
    muzzle->SetCurInaccuracy(0.1f);
    EXPECT_FLOAT_EQ(muzzle->ActualInaccuracy(), 0.1f * c.factor);
  }
}

TEST_F(MuzzleTest, ShotsGrowTheInaccuracyPastTheCeilingOnceAndItRecoversToRest) {
  Build();
  Gear();
  // A negative start value cannot be mistaken for a published inaccuracy.
  float published = -1.f;
  hubs.Listen(game::UIMessageHub_Ingame::OnPlayerInaccuracyUpdate,
              [](float v) { *s_Published = v; });
  s_Published = &published;

  // 0.35 lies below the ceiling of 0.5, so the shot adds its full 0.25 and lands on 0.6. The
  // ceiling decides whether a shot adds anything, not how much.
  muzzle->SetCurInaccuracy(0.35f);
  muzzle->IncreaseInaccuracy();
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.6f) << "not clamped by the shot";
  // Recovery within this one update cannot hide the clamp: 0.6 less a frame's worth of 0.25 per
  // second is still above 0.5.
  muzzle->UpdateInaccuracy();
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.5f) << "the next update clamps to the ceiling";
  EXPECT_FLOAT_EQ(published, 0.5f) << "standing still: factor 1";
  muzzle->IncreaseInaccuracy();
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.5f) << "at the ceiling a shot adds nothing";

  // One second takes 0.5 down to 0.25; the tolerance covers the division into whole frames. The
  // two seconds after that would reach -0.25 without the stop at rest.
  TickSeconds(1.f);
  EXPECT_NEAR(muzzle->CurInaccuracy(), 0.25f, 0.01f) << "0.25 per second";
  TickSeconds(2.f);
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.f) << "never below the resting value";
  s_Published = nullptr;
}

TEST_F(MuzzleTest, AShotTurnsNoMoreThanItsInaccuracyAllowsAndAimingLeansIntoThePattern) {
  Build();
  Gear();
  const glm::vec3 forward{0.f, 0.f, 1.f};
  muzzle->SetCurInaccuracy(0.f);
  // The hip and aimed cases both have to collapse to the view direction at zero spread, although
  // the aimed one also reads the spray pattern.
  for (HandEquipState equip : {HandEquipState::Idle, HandEquipState::Aim}) {
    player->EquipmentStateFsm().SetDefaultState(equip);
    EXPECT_NEAR(glm::dot(muzzle->CalculateHitscanDir(), forward), 1.f, 1e-6f)
        << "no inaccuracy: straight along the view";
  }

  player->EquipmentStateFsm().SetDefaultState(HandEquipState::Idle);
  // Standing idle has factor 1, so the 0.1 applies unscaled. No frame passes in the loop, so it
  // holds for the whole sample.
  muzzle->SetCurInaccuracy(0.1f);  // at most 4.5 degrees off
  bool deviated = false;
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 d = muzzle->CalculateHitscanDir();
    // Rounding can push the dot product of two unit vectors just above 1, where acos returns NaN;
    // fmin caps it.
    const float degrees = glm::degrees(std::acos(std::fmin(glm::dot(d, forward), 1.f)));
    EXPECT_LE(degrees, 4.5f + 1e-3f);
    // Without this flag a muzzle that ignores its inaccuracy would pass the upper bound on every
    // sample.
    deviated = deviated || degrees > 0.5f;
  }
  EXPECT_TRUE(deviated);

  // The pattern's next point (-3, 4) leans left and up: aimed shots stray only that way.
  player->EquipmentStateFsm().SetDefaultState(HandEquipState::Aim);
  // Aiming scales this to 2 * 0.35 = 0.7, a spread wide enough for a stray to the wrong side to
  // show. The value is above the gun's ceiling and stays there because no update runs.
  muzzle->SetCurInaccuracy(2.f);
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 d = muzzle->CalculateHitscanDir();
    EXPECT_LE(d.x, 1e-6f);
    EXPECT_GE(d.y, -1e-6f);
  }
}

TEST_F(MuzzleTest, AShotAtAWallMarksItWithDirtFacingOut) {
  // The wall spans heights 0 to 3, so a level shot from 1.6 m meets it.
  Box({0.f, 1.5f, 10.5f}, {6.f, 3.f, 1.f});  // its face at z = 10
  Build();
  Gear();
  int hurts = 0;
  s_Count = &hurts;
  hubs.Listen(game::IngameMessageHub::SomeoneGetHurt,
              [](engine::Handle<engine::Transform>, game::Damage) { ++*s_Count; });
  // Set to the resting value, so the frames inside Shoot leave it at 0 and the ray goes straight.
  muzzle->SetCurInaccuracy(0.f);
  const int dirt = Idle(kDirtGuid);
  const int blood = Idle(kBloodGuid);
  Shoot();
  // Stops the test here on failure, since the mark is dereferenced below.
  ASSERT_EQ(Idle(kDirtGuid), dirt - 1) << "one dirt mark handed out";
  EXPECT_EQ(Idle(kBloodGuid), blood);
  EXPECT_EQ(hurts, 0) << "walls take no damage";
  const engine::GameObject* mark = HandedOut(kDirtGuid);
  ASSERT_NE(mark, nullptr);
  // The dirt mark sits on the surface itself, unlike the blood splash, which is set 0.2 m out.
  EXPECT_NEAR(glm::distance(mark->transform()->position(), glm::vec3(0.f, 1.6f, 10.f)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::dot(mark->transform()->Forward(), glm::vec3(0.f, 0.f, -1.f)), 1.f, 1e-4f)
      << "facing along the wall's normal";
  EXPECT_GT(muzzle->CurInaccuracy(), 0.f) << "the shot widened the spread";
  s_Count = nullptr;
}

struct HitCase {
  HitBoxTypeE region;
  float health;  // after one hit of power 32
};
// Health starts at 100 and loses 32 times the region's multiplier: 32 * 3 leaves 4, 32 * 1 leaves
// 68 and 32 * 0.75 leaves 76.
constexpr HitCase kHits[] = {{HitBoxTypeE::Head, 100.f - 96.f},
                             {HitBoxTypeE::Torso, 100.f - 32.f},
                             {HitBoxTypeE::Limb, 100.f - 24.f}};

TEST_F(MuzzleTest, AHitBoxTakesThePlayersDamageThroughTheBattleManager) {
  // Every shot dead ahead: no spread and no kick of the view.
  gunData.iterationInaccuracy = 0.f;
  // A single zero point gives the camera no kick, so the view still looks along +Z for the later
  // rows. It has to be written before Gear hands the data over.
  gunData.WriteSprayPattern({{0.f, 0.f}});
  Build();
  Gear();
  muzzle->SetCurInaccuracy(0.f);
  s_Sent = &sent;
  hubs.Listen(game::IngameMessageHub::SomeoneGetHurt,
              [](engine::Handle<engine::Transform> ego, game::Damage damage) {
                s_Sent->emplace_back(ego, damage);
              });
  float z = 5.f;
  for (const HitCase& c : kHits) {
    SCOPED_TRACE(static_cast<int>(c.region));
    // Emptied per row, so that the count of one below belongs to this row's shot.
    sent.clear();
    game::Entity* zombie = Target({0.f, 1.6f, z}, c.region);
    const int blood = Idle(kBloodGuid);
    Shoot();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, zombie->transform()->handle()) << "addressed to the box's root";
    EXPECT_EQ(sent[0].second.HitboxType(), c.region);
    EXPECT_FLOAT_EQ(sent[0].second.DamageVal(), 32.f) << "raw power; the manager scales it";
    // No tick lies between the shot and this check, so the message, the scaling and the loss of
    // health have all happened by the time Try returns.
    EXPECT_FLOAT_EQ(zombie->Health().Val(), c.health);
    EXPECT_EQ(Idle(kBloodGuid), blood - 1);
    engine::GameObject* splash = HandedOut(kBloodGuid);
    ASSERT_NE(splash, nullptr);
    // For the first row the surface is at 5 - 0.3 = 4.7 and the splash at 4.5.
    EXPECT_NEAR(splash->transform()->position().z, z - 0.3f - 0.2f, 1e-3f)
        << "0.2 m out from the surface";
    // HandedOut takes the first active copy, so this one goes back before the next row looks for
    // its own.
    splash->GetComponent<game::PoolableObject>()->InitiativeReturn();
    zombie->gameObject()->SetActive(false);  // out of the next row's way
    z += 2.f;
  }
  s_Sent = nullptr;
}

TEST_F(MuzzleTest, SteadyFireAtABodyAndAWallAllocatesNothing) {
  gunData.iterationInaccuracy = 0.f;
  gunData.WriteSprayPattern({{0.f, 0.f}});
  Box({0.f, 1.5f, 20.5f}, {6.f, 3.f, 1.f});
  Build();
  Gear();
  muzzle->SetCurInaccuracy(0.f);
  game::Entity* zombie = Target({0.f, 1.6f, 5.f}, HitBoxTypeE::Torso);
  // Of the 60 shots fired below, 30 hit the body for 32 each, 960 in total. A body with the usual
  // 100 health would be used up by the fourth hit.
  zombie->maxHealth = 1e6f;
  zombie->Health().Set(1e6f);
  // Child 0 is the hit box. Moving it alone takes the collider out of the line of fire and leaves
  // the entity's root in place.
  engine::Transform* body = zombie->transform()->GetChild(0);
  const auto volley = [&](int shots) {
    for (int i = 0; i < shots; ++i) {
      // A magazine holds 30 rounds and 60 shots are fired, so a reload falls inside the counted
      // volley and must not allocate either.
      if (gun->IsMagDry()) gun->OnReloadComplete();
      Shoot();
      // Every other shot the body steps aside and the wall takes it.
      body->SetPosition(i % 2 == 0 ? glm::vec3(50.f, 1.6f, 5.f) : glm::vec3(0.f, 1.6f, 5.f));
    }
  };
  volley(20);  // warm: the pools' marks have come back and the delayed calls list has grown
  // Counting starts here, after the first volley, so one-time growth is left out and just the
  // steady state is measured.
  testing_support::AllocationCounter counter;
  volley(40);
  EXPECT_EQ(counter.Allocations(), 0u);
  // These two checks keep the zero above from passing on shots that hit nothing. An idle count
  // under 12 means a dirt mark is still out.
  EXPECT_LT(zombie->Health().Val(), 1e6f) << "the body was hit";
  EXPECT_LT(Idle(kDirtGuid), 12) << "and the wall";
}

TEST_F(MuzzleTest, AZombieColliderWithoutAHitBoxEatsTheShot) {
  Build();
  Gear();
  muzzle->SetCurInaccuracy(0.f);
  // The `false` leaves out the DamageHitBox, so the region has no effect here. The sphere stays on
  // the zombie layer, and the shot ends there without damage or blood.
  Target({0.f, 1.6f, 5.f}, HitBoxTypeE::Head, false);
  int hurts = 0;
  s_Count = &hurts;
  hubs.Listen(game::IngameMessageHub::SomeoneGetHurt,
              [](engine::Handle<engine::Transform>, game::Damage) { ++*s_Count; });
  const int blood = Idle(kBloodGuid);
  Shoot();
  EXPECT_EQ(hurts, 0);
  EXPECT_EQ(Idle(kBloodGuid), blood);
  s_Count = nullptr;
}

TEST_F(MuzzleTest, AMissingImpactPoolIsSkippedWithOneWarning) {
  Box({0.f, 1.5f, 10.5f}, {6.f, 3.f, 1.f});
  // The name has no entry in the catalogue. It is written before Gear so that the gun is
  // registered with it.
  gunData.dirtImpactAssetReference = "FX_NotLoaded";
  Build();
  // Opened after Build and before Gear, so the count covers the gun's registration and its shots
  // but not the scene's setup.
  testing_support::LogCapture log;
  Gear();
  muzzle->SetCurInaccuracy(0.f);
  Shoot();
  // The second shot is what tells one warning per gun from one warning per shot.
  Shoot();
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Warning, {"FX_NotLoaded"}));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << "once for the gun, not per shot";
  EXPECT_GT(muzzle->CurInaccuracy(), 0.f) << "the shots still count";
}

TEST_F(MuzzleTest, AGunTakenInHandBeforeTheEffectPoolsExistMarksWallsOnceTheyDo) {
  // The raid gears its first gun on the player's first frame, before the level makes its pools.
  Box({0.f, 1.5f, 10.5f}, {6.f, 3.f, 1.f});
  const game::AssetConfigListSO& effects = *loader->FindAssetList("FX");
  // Undoes the constructor's pools, so that Gear meets a world without them. The list itself stays
  // with the loader and is used again below.
  pools->DestroyPoolByAssetList(effects);
  Build();
  testing_support::LogCapture log;
  Gear();
  pools->GenPoolByAssetList(effects);
  Tick();
  muzzle->SetCurInaccuracy(0.f);
  // Read after the pools are back, because Idle dereferences the pool.
  const int dirt = Idle(kDirtGuid);
  Shoot();
  EXPECT_EQ(Idle(kDirtGuid), dirt - 1) << "the wall is marked";
  // Gearing up without pools must stay silent, since the effect turns up before it is needed.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(MuzzleTest, TheEntityHandsItsGunToTheMuzzleAndTakesItBack) {
  Build();
  EXPECT_EQ(player->MuzzleHandler(), muzzle);
  EXPECT_EQ(player->PlayerCamera(), camera);
  Gear();
  EXPECT_EQ(muzzle->WeaponData(), &gunData);
  EXPECT_EQ(gun->Firing().ListenerCount(), 3u) << "the gun's own step, the camera, the muzzle";
  muzzle->SetCurInaccuracy(0.f);
  Shoot();
  // Exactly one step of 0.25, because Shoot returns right after the trigger with no frame for
  // recovery.
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.25f);

  player->UnregisterWeapon();
  // The gun keeps its own step, so the Shoot below is still accepted and a silent muzzle means it
  // no longer listens.
  EXPECT_EQ(gun->Firing().ListenerCount(), 1u);
  muzzle->SetCurInaccuracy(0.f);
  Shoot();
  EXPECT_FLOAT_EQ(muzzle->CurInaccuracy(), 0.f) << "a gun put away no longer reaches the muzzle";
}

TEST_F(MuzzleTest, AGunDestroyedInHandIsLetGoWithoutBeingTouched) {
  Build();
  Gear();
  engine::GameObject::Destroy(gun->gameObject());
  // The tick carries the destruction out, so UnregisterWeapon meets a gun that is already gone and
  // must not reach for its events.
  Tick();
  player->UnregisterWeapon();  // its events died with it
  Gear();
  EXPECT_EQ(gun->Firing().ListenerCount(), 3u) << "the next gun is heard by both";
}

TEST_F(MuzzleTest, TheRaidPlayerShootsFromItsView) {
  player = game::RaidScene::BuildRaidPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
  game::MuzzleHandler_Player* raidMuzzle = player->MuzzleHandler();
  ASSERT_NE(raidMuzzle, nullptr);
  ASSERT_NE(player->PlayerCamera(), nullptr);
  // Comparing handles proves that the muzzle sits on the camera's look root itself, not on a
  // sibling with the same pose.
  EXPECT_EQ(raidMuzzle->transform()->handle(), player->PlayerCamera()->lookRoot)
      << "the muzzle turns with the view";
}

TEST_F(MuzzleTest, TheReduceInaccuracyPerkNarrowsTheSpread) {
  Build();
  gun = engine::GameObject::Create("Gun")->AddComponent<game::WeaponProjectile>();
  gun->InitWeapon(&gunData);
  instance.emplace(gun, gun->gameObject(), &gunData, nullptr);
  // The perk is set between creating the instance and registering it, so the muzzle sees it on
  // registration. Gear does both in one go and leaves no room for that.
  instance->perk_ReduceInaccuracy = true;
  player->RegisterWeapon(&gunData, &*instance);
  EXPECT_FLOAT_EQ(muzzle->PerkInaccuracyFactor(), 0.7f);
}

}  // namespace

namespace {

// The run's seed (`--seed`) steers the spread: one seed repeats a run's shots, another changes
// them.
TEST_F(MuzzleTest, TheRunSeedSteersTheSpread) {
  auto directions = [this](std::uint64_t seed) {
    // `engine` before the dot is the fixture's object, while `engine::` still means the namespace,
    // because a name before `::` is looked up among namespaces and types only. The seed is set
    // before the probe is created, and a fresh probe per call starts its own sequence.
    engine.SetRunSeed(seed);
    auto* probe = engine::GameObject::Create("Probe", muzzle->transform()->parent())
                      ->AddComponent<game::MuzzleHandler_Player>();
    probe->SetCurInaccuracy(1.f);
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i) out.push_back(probe->CalculateHitscanDir());
    engine::GameObject::Destroy(probe->gameObject());
    return out;
  };
  Build();
  Gear();
  // Away from aiming, the directions do not lean into the spray pattern, so the seed is what sets
  // the runs apart.
  player->EquipmentStateFsm().SetDefaultState(HandEquipState::Idle);
  const std::vector<glm::vec3> first = directions(3);
  const std::vector<glm::vec3> again = directions(3);
  const std::vector<glm::vec3> other = directions(4);
  // Exact comparison is intended: the same seed has to reproduce the same eight vectors bit for
  // bit.
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(engine::Engine::RunSeed(), 4u);
}

}  // namespace
