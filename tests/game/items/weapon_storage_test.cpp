/*
 * Runs WeaponStorage, the gun holster of a raid, against fake gun models. The fixture supplies a
 * save record with the M1911 in slot one, a registry of four definitions and hub listeners that
 * note gear-up and unequip requests. A test edits the record first, then calls Init, which builds
 * the guns from it; swaps, picks and the exit from the raid are judged by the gun list, the
 * current index, the notes and the drop log.
 */
#include "game/items/weapon_storage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "item_test_fakes.h"
#include "support/log_capture.h"

namespace {

using game::GearingStatsE;
using game::WeaponDataSO;
using game::WeaponNameE;
using game::WeaponStorage;
using items_test::FakeGun;
using items_test::GunOf;

// Lets the plain function RecordOf reach the record of the running fixture. SetUp points it there
// and TearDown clears it, as the record dies with the fixture.
const game::WeaponStorageSaveData* g_WeaponRecord = nullptr;

const game::WeaponInstanceSaveData* RecordOf(WeaponNameE name) {
  // Looks the weapon up at the time of the call, so changes a test makes to the record after SetUp
  // are seen.
  return g_WeaponRecord != nullptr ? g_WeaponRecord->GetWeaponSaveDataByWeaponName(name) : nullptr;
}

WeaponDataSO MakeGun(WeaponNameE name, const char* model, int magSize) {
  WeaponDataSO gun;
  gun.weaponName = name;
  // The same string serves as id and asset reference, and it returns as the model's name, which is
  // what the drop log shows.
  gun.id = model;
  gun.gunAssetReference = model;
  gun.magSize = magSize;
  gun.power = 10.f;
  gun.ammoName = game::ItemNameE::AmmoPack_45ACP;
  return gun;
}

class WeaponStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before the handlers are installed, so leftovers from an earlier test are gone and the
    // new ones are kept.
    items_test::ResetItemHubs();
    record.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::Slot1);
    g_WeaponRecord = &record;
    game::GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Set(&RecordOf);
    // The listeners capture nothing and write to static members. Those keep their values between
    // tests, hence the clearing below.
    game::ItemOperationMessageHub::GearUp.AddListener(
        [](const WeaponDataSO* data, game::WeaponInstance*) { s_GearUps.push_back(data); });
    game::ItemOperationMessageHub::RequestUnequipOps.AddListener(
        [](game::UnequipOperationE) { ++s_Unequips; });
    s_GearUps.clear();
    s_Unequips = 0;
    // Fixture members are constructed before SetUp runs, so the Engine already exists when this
    // object is created.
    root = engine::GameObject::Create("equipmentRoot")->transform();
  }
  void TearDown() override {
    items_test::ResetItemHubs();
    g_WeaponRecord = nullptr;
  }

  void Init(WeaponStorage& holster) { holster.InGameInit(root, &record, registry); }

  static inline std::vector<const WeaponDataSO*> s_GearUps;
  static inline int s_Unequips = 0;

  engine::Engine engine;
  engine::Transform* root = nullptr;
  game::WeaponStorageSaveData record;
  WeaponDataSO pistol = MakeGun(WeaponNameE::M1911, "Gun_M1911", 7);
  WeaponDataSO rifle = MakeGun(WeaponNameE::AKM, "Gun_AKM", 30);
  WeaponDataSO smg = MakeGun(WeaponNameE::MP5, "Gun_MP5", 30);
  // The model key is one for which MakeFakeGunModel returns null, so this definition is registered
  // but cannot be built.
  WeaponDataSO broken = MakeGun(WeaponNameE::M1A, "Gun_Missing", 10);
  game::WeaponDataRegistry registry{{WeaponNameE::M1911, &pistol},
                                    {WeaponNameE::AKM, &rifle},
                                    {WeaponNameE::MP5, &smg},
                                    {WeaponNameE::M1A, &broken}};
};

TEST_F(WeaponStorageTest, RaidStartBuildsSlotOneThenSlotTwoAndGearsTheFirst) {
  record.ChangeWeaponGearStats(WeaponNameE::AKM, GearingStatsE::Slot2);
  record.PerkWeapon(WeaponNameE::AKM, game::PerkType::EnhanceDamage);
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);

  const auto& guns = holster.GearWeaponInstanceList();
  ASSERT_EQ(guns.size(), 2u);
  EXPECT_EQ(holster.GearWeaponList(), (std::vector{WeaponNameE::M1911, WeaponNameE::AKM}));
  EXPECT_EQ(holster.CurGearIdx(), 0);
  EXPECT_TRUE(guns[0]->WeaponGo()->activeSelf());
  // Both models exist from the start, but just the current one is active. The other waits until a
  // swap.
  EXPECT_FALSE(guns[1]->WeaponGo()->activeSelf());
  EXPECT_EQ(guns[0]->WeaponGo()->transform()->parent(), root);
  EXPECT_EQ(GunOf(guns[1])->initData, &rifle);
  EXPECT_EQ(GunOf(guns[0])->refreshes, 1);
  EXPECT_EQ(s_GearUps, std::vector<const WeaponDataSO*>{&pistol});

  EXPECT_FALSE(guns[0]->PerkEnhanceDamage());
  EXPECT_FLOAT_EQ(guns[0]->Power(), 10.f);
  EXPECT_TRUE(guns[1]->PerkEnhanceDamage());
  // The perk stored in the record raises the base power of 10 by a tenth. The pistol has no perk
  // and keeps 10.
  EXPECT_FLOAT_EQ(guns[1]->Power(), 11.f);
  EXPECT_EQ(guns[1]->AmmoInMagazine(), 30);
}

TEST_F(WeaponStorageTest, AMissingSlotOneIsLoggedAndSlotTwoStillBuilt) {
  record.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::UnGear);
  record.ChangeWeaponGearStats(WeaponNameE::MP5, GearingStatsE::Slot2);
  testing_support::LogCapture log;
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  // Matches the text of the holster's warning that slot one has no gun, so rewording the message
  // breaks this test.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "1号未装备"), 1);
  // The gun recorded for slot two ends up at index 0: positions in the list are not slot numbers.
  EXPECT_EQ(holster.GearWeaponList(), std::vector{WeaponNameE::MP5});
  EXPECT_EQ(s_GearUps, std::vector<const WeaponDataSO*>{&smg});
}

TEST_F(WeaponStorageTest, SwapsIgnoreOneGunTheCurrentIndexAndIndicesPastTheGuns) {
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  // With one gun there is nothing to cycle to, and index 1 lies past the list, so neither call
  // moves the index or asks for an unequip.
  holster.SwapGun();
  holster.SwapGunByIdx(1);
  EXPECT_EQ(holster.CurGearIdx(), 0);
  EXPECT_EQ(s_Unequips, 0);

  record.ChangeWeaponGearStats(WeaponNameE::AKM, GearingStatsE::Slot2);
  // Initialising the same holster again picks up the rifle just added to the record and starts
  // from the first gun.
  Init(holster);
  holster.SwapGun();  // cycles at once
  EXPECT_EQ(holster.CurGearIdx(), 1);
  EXPECT_TRUE(holster.GearWeaponInstanceList()[1]->WeaponGo()->activeSelf());
  holster.SwapGunByIdx(1);
  holster.SwapGunByIdx(2);
  holster.SwapGunByIdx(-1);
  EXPECT_EQ(s_Unequips, 0);
  EXPECT_EQ(holster.CurGearIdx(), 1);

  // A swap by index only asks the hands to come down; gearing follows on request.
  s_GearUps.clear();
  holster.SwapGunByIdx(0);
  EXPECT_EQ(s_Unequips, 1);
  // The index has already moved before anything is geared, which is how GearUpCurWeapon knows to
  // gear the pistol.
  EXPECT_EQ(holster.CurGearIdx(), 0);
  EXPECT_TRUE(s_GearUps.empty());
  holster.GearUpCurWeapon();
  EXPECT_EQ(s_GearUps, std::vector<const WeaponDataSO*>{&pistol});
}

TEST_F(WeaponStorageTest, PickingAThirdGunReplacesTheOneInHand) {
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  // Null here means no gun had to give way: the rifle takes the free second place and becomes
  // current.
  EXPECT_EQ(holster.PickGun(&rifle, root), nullptr);
  EXPECT_EQ(holster.CurGearIdx(), 1);
  EXPECT_TRUE(holster.CheckIfWeaponRepeating(&rifle));
  EXPECT_FALSE(holster.CheckIfWeaponRepeating(&smg));

  std::vector<std::string> drops;
  FakeGun::s_DropLog = &drops;
  // Fetched before the pick, because afterwards index 1 holds the new gun's instance.
  engine::GameObject* oldModel = holster.GearWeaponInstanceList()[1]->WeaponGo();
  bool picked = false;
  EXPECT_EQ(holster.PickGun(&smg, root, &picked), &rifle);
  FakeGun::s_DropLog = nullptr;
  EXPECT_TRUE(picked);
  EXPECT_EQ(drops, std::vector<std::string>{"Gun_AKM"});
  EXPECT_EQ(holster.GearWeaponList(), (std::vector{WeaponNameE::M1911, WeaponNameE::MP5}));
  EXPECT_EQ(holster.CurGearIdx(), 1);
  EXPECT_EQ(s_GearUps.back(), &smg);

  // The replaced model is destroyed by the engine's tick, not by the pick itself. The handle must
  // be taken while the object is still alive; after the tick the raw pointer is no longer usable,
  // whereas the handle reads null.
  const auto oldHandle = oldModel->handle();
  engine.Tick();
  EXPECT_EQ(oldHandle.Get(), nullptr);
}

TEST_F(WeaponStorageTest, PickingIntoAnEmptyHolsterMakesTheGunCurrent) {
  record.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::UnGear);
  testing_support::LogCapture log;
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  ASSERT_TRUE(holster.GearWeaponInstanceList().empty());
  EXPECT_EQ(holster.PickGun(&rifle, root), nullptr);
  EXPECT_EQ(holster.CurGearIdx(), 0);
  EXPECT_TRUE(holster.GearWeaponInstanceList()[0]->WeaponGo()->activeSelf());
}

TEST_F(WeaponStorageTest, AGunWithoutAModelIsNotTaken) {
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  testing_support::LogCapture log;
  // Starts as true so that the false below proves PickGun wrote it. The flag is needed because a
  // null result also comes from a successful pick into a free place.
  bool picked = true;
  EXPECT_EQ(holster.PickGun(&broken, root, &picked), nullptr);
  EXPECT_FALSE(picked);
  EXPECT_EQ(holster.GearWeaponList(), std::vector{WeaponNameE::M1911});
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(WeaponStorageTest, LeavingTheRaidDropsEveryGunInHolsterOrder) {
  record.ChangeWeaponGearStats(WeaponNameE::AKM, GearingStatsE::Slot2);
  WeaponStorage holster(&items_test::MakeFakeGunModel);
  Init(holster);
  std::vector<std::string> drops;
  FakeGun::s_DropLog = &drops;
  holster.CleanTheGunOnExit();
  // The vector is destroyed before the holster, being declared later, so the static pointer must
  // let go of it here.
  FakeGun::s_DropLog = nullptr;
  EXPECT_EQ(drops, (std::vector<std::string>{"Gun_M1911", "Gun_AKM"}));
}

}  // namespace
