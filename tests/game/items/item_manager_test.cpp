/*
 * Runs a real ItemManager on the shipped definitions and checks what it does to the backpack, the
 * warehouse, the guns and the coins. Requests mostly enter through the message hubs, as other game
 * code would send them, and the manager's own outgoing messages land in handlers that read and
 * write one Profile per test. The tests then compare storage counts with the recorded events,
 * including their order. The fixture resets the hubs before and after a test because they are
 * static and would otherwise carry handlers over. Many expected numbers follow from unit sizes in
 * the shipped data, so editing that data can change them.
 */
#include "game/items/item_manager.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/raid/item_pickable.h"
#include "item_test_fakes.h"
#include "support/log_capture.h"

namespace {

using game::GlobalMessageHub;
using game::InventoryTypeE;
using game::ItemManager;
using game::ItemNameE;
using game::ItemOperationMessageHub;
using game::PickStateE;
using game::WeaponNameE;
using items_test::FakePickable;

// What the save-data manager would answer and what it was told, for one test.
struct Profile {
  game::ItemSaveData items;
  game::WeaponStorageSaveData weapons;
  // False makes the item record request answer null, as if there were no saved record.
  bool hasItems = true;
  int coins = 0;
  // Syncs and refreshes share one list so that tests can check their order relative to each other.
  std::vector<std::string> log;  // events in order: "backpack", "warehouse", "refresh:..."
  std::vector<game::ItemStorageSaveData> backpackRecords;
  std::vector<game::ItemStorageSaveData> wareHouseRecords;
  std::vector<int> coinGains;
  // Holds refused amounts too, so a test can tell "asked and refused" from "never asked".
  std::vector<int> coinRequests;
  std::vector<std::pair<ItemNameE, int>> drops;
  game::HandEquipState equipState = game::HandEquipState::Idle;
};

// The handlers in Wire capture nothing and reach the running test's data through this pointer. It
// must be set before a handler can run, and the hubs must be reset before it is cleared.
Profile* g_Profile = nullptr;

void Wire() {
  GlobalMessageHub::RequestItemSaveData.Set([]() -> const game::ItemSaveData* {
    return g_Profile->hasItems ? &g_Profile->items : nullptr;
  });
  GlobalMessageHub::RequestWeaponSaveData.Set(
      []() -> const game::WeaponStorageSaveData* { return &g_Profile->weapons; });
  GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Set(
      [](WeaponNameE name) -> const game::WeaponInstanceSaveData* {
        return g_Profile->weapons.GetWeaponSaveDataByWeaponName(name);
      });
  // Pays in full or not at all. With 5 coins, a request for 200 is recorded, returns false and
  // leaves the 5 coins in place.
  GlobalMessageHub::RequestConsumeCoin.Set([](int amount) {
    g_Profile->coinRequests.push_back(amount);
    if (amount < 0 || amount > g_Profile->coins) return false;
    g_Profile->coins -= amount;
    return true;
  });
  // Stores a copy of the record, so later changes in the manager do not alter what a test
  // compares.
  GlobalMessageHub::SyncBackPackItemData.AddListener([](const game::ItemStorageSaveData* record) {
    g_Profile->log.push_back("backpack");
    g_Profile->backpackRecords.push_back(*record);
  });
  GlobalMessageHub::SyncWareHouseItemData.AddListener([](const game::ItemStorageSaveData* record) {
    g_Profile->log.push_back("warehouse");
    g_Profile->wareHouseRecords.push_back(*record);
  });
  GlobalMessageHub::OnPlayerGainCoin.AddListener(
      [](int amount) { g_Profile->coinGains.push_back(amount); });
  ItemOperationMessageHub::CallRefreshBackpackUI.AddListener(
      []() { g_Profile->log.push_back("refresh:backpack"); });
  ItemOperationMessageHub::CallRefreshWareHouseUI.AddListener(
      []() { g_Profile->log.push_back("refresh:warehouse"); });
  ItemOperationMessageHub::PlayerGenDropItem.AddListener(
      [](ItemNameE name, int count) { g_Profile->drops.emplace_back(name, count); });
  game::IngameMessageHub::GetCurEquipState.Set([]() { return g_Profile->equipState; });
}

// Each test starts with 65 of 200 backpack units used (60 rounds of 1 unit and a syringe of 5),
// 230 of 4000 warehouse units used (3 scopes of 10 and 100 rounds of 2), and the M1911 geared in
// the first slot.
class ItemManagerTest : public ::testing::Test {
 protected:
  // The order matters: old handlers go first, then the profile is filled and wired, because
  // ReadSavedItemData fetches the records through the hubs. Definitions are loaded before that
  // read, so that saved names can be matched to item data.
  void SetUp() override {
    items_test::ResetItemHubs();
    g_Profile = &profile;
    Wire();
    profile.items.backpackSaveData.ItemInsSaveDataList = {{ItemNameE::AmmoPack_45ACP, 60},
                                                          {ItemNameE::Medic_SyringeN, 1}};
    profile.items.wareHouseSaveData.ItemInsSaveDataList = {{ItemNameE::GunScope_RedDot, 3},
                                                           {ItemNameE::AmmoPack_762X51, 100}};
    profile.weapons.UnlockNewWeapon(WeaponNameE::M1911);
    profile.weapons.ChangeWeaponGearStats(WeaponNameE::M1911, game::GearingStatsE::Slot1);
    manager = engine::GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    ASSERT_TRUE(manager->LoadDefinitions(EXFIL_SOURCE_DATA_DIR));
    manager->SetGunModelSource(&items_test::MakeFakeGunModel);
    manager->ReadSavedItemData();
    // Drops events caused by the setup, so the log holds only what the test itself triggers.
    profile.log.clear();
  }
  // The engine member is destroyed after TearDown. With the hubs already empty, nothing sent
  // during that destruction can reach a handler that would follow the null g_Profile.
  void TearDown() override {
    items_test::ResetItemHubs();
    g_Profile = nullptr;
  }

  const game::ItemDataSO* Item(ItemNameE name) const { return manager->ItemDataDict().at(name); }
  const game::WeaponDataSO* Gun(WeaponNameE name) const {
    return manager->WeaponDataDict().at(name);
  }
  int Pack(ItemNameE name) const { return manager->BackPack().CheckItemCount(name); }
  int House(ItemNameE name) const { return manager->WareHouse().CheckItemCount(name); }
  // The equipped guns come from the saved gear states, so a test that wants another gun in a slot
  // must change the profile before calling this. The returned root is the one to pass to
  // PickUpGunFrom.
  engine::Transform* StartRaid() {
    engine::Transform* root = engine::GameObject::Create("equipmentRoot")->transform();
    ItemOperationMessageHub::InGameWeaponInit.Invoke(engine::Handle<engine::Transform>::From(root));
    return root;
  }

  engine::Engine engine;
  Profile profile;
  // Not owned here: the component belongs to its game object and goes away with it.
  ItemManager* manager = nullptr;
};

TEST_F(ItemManagerTest, RegistersEveryHandlerAndRemovesThemOnTeardown) {
  EXPECT_EQ(ItemManager::Instance(), manager);
  EXPECT_TRUE(ItemOperationMessageHub::RequestBackpackInfo.IsSet());
  EXPECT_TRUE(ItemOperationMessageHub::RequestConsumeItem.IsSet());
  EXPECT_TRUE(ItemOperationMessageHub::RequestAllWeaponData.IsSet());
  EXPECT_EQ(ItemOperationMessageHub::RequestSellItem.ListenerCount(), 1u);
  EXPECT_EQ(GlobalMessageHub::RequestSaveBackPackItemData.ListenerCount(), 1u);
  EXPECT_EQ(ItemOperationMessageHub::CheckBackPackItemCount.Invoke(ItemNameE::AmmoPack_45ACP), 60);

  engine::GameObject::Destroy(manager->gameObject());
  // The removal is checked only after a Tick, so the test does not require Destroy to act at once.
  engine.Tick();
  EXPECT_EQ(ItemManager::Instance(), nullptr);
  using Hub = ItemOperationMessageHub;
  // A handler left behind would still point at the destroyed manager, so each one is checked, not
  // just the singleton pointer. New registrations in the manager need a line here or in the list
  // below.
  EXPECT_FALSE(Hub::RequestBackpackInfo.IsSet());
  EXPECT_FALSE(Hub::RequestItemStorageInfo.IsSet());
  EXPECT_FALSE(Hub::RequestConsumeItem.IsSet());
  EXPECT_FALSE(Hub::CheckBackPackItemCount.IsSet());
  EXPECT_FALSE(Hub::CheckIfCanPutInItem.IsSet());
  EXPECT_FALSE(Hub::RequestAllWeaponData.IsSet());
  EXPECT_FALSE(Hub::RequestWeaponDataByWeaponName.IsSet());
  for (std::size_t count :
       {Hub::InGameWeaponInit.ListenerCount(), Hub::SwapGunByIdx.ListenerCount(),
        Hub::DropItem.ListenerCount(), Hub::RequestGearCurWeapon.ListenerCount(),
        Hub::RequestSellItem.ListenerCount(), Hub::RequestBuyItem.ListenerCount(),
        Hub::RequestReturnAmmo.ListenerCount(), Hub::CleanTheWeaponOnExit.ListenerCount(),
        Hub::RequestTransferItem2BackPack.ListenerCount(),
        Hub::RequestTransferItem2WareHouse.ListenerCount(),
        Hub::OnBackpackCapacityUpgraded.ListenerCount(),
        Hub::RequestSaveWeaponGearStatsIngame.ListenerCount(),
        GlobalMessageHub::RequestSaveBackPackItemData.ListenerCount(),
        GlobalMessageHub::RequestDestroyBackpackItem.ListenerCount()}) {
    EXPECT_EQ(count, 0u);
  }
}

TEST_F(ItemManagerTest, StoragesFollowTheSavedRecordAndStayWithoutOne) {
  const game::ItemStorageInfo pack =
      ItemOperationMessageHub::RequestItemStorageInfo.Invoke(InventoryTypeE::Backpack);
  EXPECT_EQ(pack.ConsumedCapacity(), 65);
  EXPECT_EQ(pack.SumCapacity(), 200);
  ASSERT_EQ(pack.ItemList().size(), 2u);
  EXPECT_EQ(pack.ItemList()[0]->ItemName(), ItemNameE::AmmoPack_45ACP);
  const game::ItemStorageInfo house =
      ItemOperationMessageHub::RequestItemStorageInfo.Invoke(InventoryTypeE::WareHouse);
  EXPECT_EQ(house.ConsumedCapacity(), 230);
  EXPECT_EQ(house.SumCapacity(), 4000);
  // An inventory type outside the enumeration gives a default, empty info instead of one of the
  // two storages.
  EXPECT_EQ(ItemOperationMessageHub::RequestItemStorageInfo.Invoke(static_cast<InventoryTypeE>(7)),
            game::ItemStorageInfo());

  // With no record to read, the storages keep their contents rather than being emptied.
  profile.hasItems = false;
  manager->ReadSavedItemData();
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), 60);

  // A capacity upgrade rebuilds only the backpack.
  profile.hasItems = true;
  profile.items.UpgradeBackpackCapacity(300);
  // The saved warehouse is emptied on purpose: if the upgrade reread it as well, the 3 scopes
  // checked below would be gone.
  profile.items.wareHouseSaveData.ItemInsSaveDataList.clear();
  ItemOperationMessageHub::OnBackpackCapacityUpgraded.Invoke();
  EXPECT_EQ(manager->BackPack().SumCapacity(), 300);
  EXPECT_EQ(House(ItemNameE::GunScope_RedDot), 3);
}

TEST_F(ItemManagerTest, SellingPaysHalfPriceAndTouchesOnlyTheSourceStorage) {
  game::ItemDataSO cheap = *Item(ItemNameE::GunScope_RedDot);
  // The odd price shows where rounding happens. Each scope sells for 9 / 2 = 4, so three bring 12;
  // halving the total of 27 would give 13.
  cheap.price = 9;
  manager->FetchItemData(&cheap);
  ItemOperationMessageHub::RequestSellItem.Invoke(InventoryTypeE::WareHouse,
                                                  ItemNameE::GunScope_RedDot, 3);
  EXPECT_EQ(profile.coinGains, std::vector{12});
  // The changed storage is synced before its UI is refreshed, and no backpack event appears.
  EXPECT_EQ(profile.log, (std::vector<std::string>{"warehouse", "refresh:warehouse"}));
  EXPECT_EQ(House(ItemNameE::GunScope_RedDot), 0);

  profile.log.clear();
  profile.coinGains.clear();
  // Zero and negative counts must do nothing at all. A negative sale carried through would add
  // rounds and take coins.
  for (int count : {0, -4}) {
    ItemOperationMessageHub::RequestSellItem.Invoke(InventoryTypeE::Backpack,
                                                    ItemNameE::AmmoPack_45ACP, count);
  }
  EXPECT_TRUE(profile.coinGains.empty());
  EXPECT_TRUE(profile.log.empty());
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), 60);
}

TEST_F(ItemManagerTest, ALargeSaleSaturatesInsteadOfWrapping) {
  // The count is far above what 4000 units can hold, and the payout below is reached only if
  // reading a record does not cut it to the capacity. At 450 coins each the sale is worth
  // 900,000,000,000, which an int cannot hold, so the payout stops at the int maximum.
  profile.items.wareHouseSaveData.ItemInsSaveDataList = {
      {ItemNameE::GunScope_Holographic, 2'000'000'000}};
  manager->ReadSavedItemData();
  ItemOperationMessageHub::RequestSellItem.Invoke(InventoryTypeE::WareHouse,
                                                  ItemNameE::GunScope_Holographic, 2'000'000'000);
  EXPECT_EQ(profile.coinGains, std::vector{std::numeric_limits<int>::max()});
}

TEST_F(ItemManagerTest, BuyingChargesOnlyForUnitsThatFit) {
  // Enough for all 500 scopes (300,000 coins), so only the free space limits the purchase.
  profile.coins = 1'000'000;
  // 4000 − 230 used leaves room for 377 scopes of 10 units.
  ItemOperationMessageHub::RequestBuyItem.Invoke(ItemNameE::GunScope_RedDot, 500);
  EXPECT_EQ(profile.coinRequests, std::vector{377 * 600});
  EXPECT_EQ(House(ItemNameE::GunScope_RedDot), 3 + 377);
  EXPECT_EQ(profile.log, (std::vector<std::string>{"warehouse", "refresh:warehouse"}));

  profile.coinRequests.clear();
  profile.log.clear();
  // The warehouse is now at exactly 4000 of 4000. When nothing fits, the coin request must not be
  // sent at all, not even for zero coins.
  ItemOperationMessageHub::RequestBuyItem.Invoke(ItemNameE::GunScope_RedDot, 1);  // full
  ItemOperationMessageHub::RequestBuyItem.Invoke(ItemNameE::AmmoPack_45ACP, 0);
  ItemOperationMessageHub::RequestBuyItem.Invoke(ItemNameE::AmmoPack_45ACP, -10);
  EXPECT_TRUE(profile.coinRequests.empty());
  EXPECT_TRUE(profile.log.empty());

  // Refused coins buy nothing.
  profile.items.wareHouseSaveData.ItemInsSaveDataList.clear();
  manager->ReadSavedItemData();
  profile.coins = 5;
  ItemOperationMessageHub::RequestBuyItem.Invoke(ItemNameE::Medic_SyringeN, 1);
  // The price is asked for before anything is stored, so a refusal needs no undoing and causes no
  // sync or refresh.
  EXPECT_EQ(profile.coinRequests, std::vector{200});
  EXPECT_EQ(House(ItemNameE::Medic_SyringeN), 0);
  EXPECT_TRUE(profile.log.empty());
}

TEST_F(ItemManagerTest, TransfersMoveOnlyWhatTheSourceHoldsAndWhatFits) {
  struct Case {
    int request, moved;
  };
  // 135 units free in the backpack: 67 of the 2-unit rifle rounds; the warehouse holds 100.
  constexpr Case kToBackpack[] = {{10, 10}, {500, 57}, {-5, 0}};
  for (const Case& c : kToBackpack) {
    SCOPED_TRACE(c.request);
    const int packBefore = Pack(ItemNameE::AmmoPack_762X51);
    const int houseBefore = House(ItemNameE::AmmoPack_762X51);
    profile.log.clear();
    ItemOperationMessageHub::RequestTransferItem2BackPack.Invoke(ItemNameE::AmmoPack_762X51,
                                                                 c.request);
    EXPECT_EQ(Pack(ItemNameE::AmmoPack_762X51) - packBefore, c.moved);
    EXPECT_EQ(houseBefore - House(ItemNameE::AmmoPack_762X51), c.moved);
    // All four events are sent even when nothing moved, as in the last row. Both records are
    // synced before either UI is refreshed.
    EXPECT_EQ(profile.log, (std::vector<std::string>{"backpack", "warehouse", "refresh:warehouse",
                                                     "refresh:backpack"}));
  }

  // More than the backpack holds moves what it holds, never units from nowhere.
  ItemOperationMessageHub::RequestTransferItem2WareHouse.Invoke(ItemNameE::Medic_SyringeN, 50);
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
  EXPECT_EQ(House(ItemNameE::Medic_SyringeN), 1);
  // The last synced records must equal the storages as they stand now, which shows that syncing
  // happens after both sides have changed. A record taken halfway would lose or double the
  // syringe.
  EXPECT_EQ(profile.wareHouseRecords.back(), manager->WareHouse().GenItemStorageSaveData());
  EXPECT_EQ(profile.backpackRecords.back(), manager->BackPack().GenItemStorageSaveData());
}

TEST_F(ItemManagerTest, ConsumingAndDroppingTakeFromTheBackpack) {
  struct Case {
    ItemNameE item;
    int request, taken;
    bool refresh;
  };
  // The scope is put into the backpack so that taking 0 of it below is due to its kind, not to its
  // absence.
  profile.items.backpackSaveData.ItemInsSaveDataList.push_back({ItemNameE::GunScope_RedDot, 1});
  manager->ReadSavedItemData();
  // The refresh depends on the item and not on the amount taken: ammo refreshes the backpack UI
  // even for -3, which takes nothing, while the syringe is used up without a refresh.
  constexpr Case kCases[] = {{ItemNameE::Medic_SyringeN, 1, 1, false},
                             {ItemNameE::AmmoPack_45ACP, 25, 25, true},
                             {ItemNameE::GunScope_RedDot, 1, 0, false},
                             {ItemNameE::AmmoPack_45ACP, -3, 0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    profile.log.clear();
    EXPECT_EQ(ItemOperationMessageHub::RequestConsumeItem.Invoke(c.item, c.request), c.taken);
    EXPECT_EQ(profile.log.size(), c.refresh ? 1u : 0u);
  }
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), 35);
  EXPECT_EQ(Pack(ItemNameE::GunScope_RedDot), 1);

  profile.log.clear();
  // Dropping an item that is not held spawns nothing, yet the UI is still refreshed.
  ItemOperationMessageHub::DropItem.Invoke(ItemNameE::AmmoPack_762X39, 5);  // not held
  EXPECT_TRUE(profile.drops.empty());
  EXPECT_EQ(profile.log, std::vector<std::string>{"refresh:backpack"});
  // The drop is cut to the 35 rounds left after the earlier use, and the spawned count must match
  // what was removed. The emptied entry disappears from the storage instead of staying with a
  // count of 0.
  ItemOperationMessageHub::DropItem.Invoke(ItemNameE::AmmoPack_45ACP, 100);
  EXPECT_EQ(profile.drops,
            (std::vector<std::pair<ItemNameE, int>>{{ItemNameE::AmmoPack_45ACP, 35}}));
  EXPECT_FALSE(manager->BackPack().CheckIfItemExist(ItemNameE::AmmoPack_45ACP));

  // Returned cartridges go in quietly, cut to what fits.
  profile.log.clear();
  ItemOperationMessageHub::RequestReturnAmmo.Invoke(ItemNameE::AmmoPack_762X51, 500);
  // The scope is the only item left and uses 10 of the 200 units.
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_762X51), 95);  // 190 units free, 2 per round
  EXPECT_TRUE(profile.log.empty());
}

TEST_F(ItemManagerTest, PickingItemsIsCutToTheBackpackAndUnknownItemsAreRefused) {
  profile.items.backpackSaveData.ItemInsSaveDataList = {{ItemNameE::AmmoPack_45ACP, 180}};
  manager->ReadSavedItemData();
  // The pile of 50 is larger than the 20 free units and still counts as pickable, since part of it
  // fits. The pick takes 20 and leaves 30 in the pile; only a full backpack gives ItemOverWeight.
  FakePickable ammo{game::ItemTypeE::Ammo, ItemNameE::AmmoPack_45ACP, nullptr, 50, {}};
  EXPECT_EQ(manager->CheckIfCanPick(ammo), PickStateE::ItemAllGreen);
  manager->PickUpItemFrom(ammo);
  EXPECT_EQ(ammo.picks, std::vector{20});
  EXPECT_EQ(ammo.count, 30);
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), 200);
  // Picking refreshes the UI but sends no sync, so the saved record is not updated at this point.
  EXPECT_EQ(profile.log, std::vector<std::string>{"refresh:backpack"});
  EXPECT_EQ(manager->CheckIfCanPick(ammo), PickStateE::ItemOverWeight);

  game::ItemDataSO orphan = *Item(ItemNameE::GunScope_RedDot);
  manager->FetchItemData(&orphan);
  // The manager hands out its registry as const, so the cast is how the test gets a pickable whose
  // item has no definition.
  const_cast<game::ItemDataRegistry&>(manager->ItemDataDict()).erase(ItemNameE::GunScope_RedDot);
  FakePickable scope{game::ItemTypeE::GunParts, ItemNameE::GunScope_RedDot, nullptr, 1, {}};
  testing_support::LogCapture log;
  manager->PickUpItemFrom(scope);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ItemDataNotInRegistry"), 1);
  // A refused pick must leave the pickable untouched, or its units would vanish.
  EXPECT_TRUE(scope.picks.empty());
  EXPECT_EQ(manager->CheckIfCanPick(scope), PickStateE::SeeNothing);
}

TEST_F(ItemManagerTest, ARealPickableIsTestedAndPickedThroughTheHubs) {
  auto* pickable = engine::GameObject::Create("AmmoPile")->AddComponent<game::ItemPickable>();
  pickable->itemType = game::ItemTypeE::Ammo;
  pickable->itemData = Item(ItemNameE::AmmoPack_45ACP);
  // 30 units fit into the 135 free ones, so the pick takes the whole pile and the count falls to
  // 0.
  pickable->Init(30);

  EXPECT_EQ(ItemOperationMessageHub::FoundSomethingPickable.Invoke(pickable),
            PickStateE::ItemAllGreen);
  ItemOperationMessageHub::PickUpItem.Invoke(pickable);
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), 90);
  EXPECT_EQ(pickable->ItemCount(), 0);
  EXPECT_EQ(ItemOperationMessageHub::FoundSomethingPickable.Invoke(nullptr),
            PickStateE::SeeNothing);
}

TEST_F(ItemManagerTest, GunPicksInARaid) {
  engine::Transform* root = StartRaid();
  ASSERT_NE(manager->WeaponHolster(), nullptr);
  const game::WeaponDataSO* pistol = Gun(WeaponNameE::M1911);
  // The null weapon data is the point here: such a gun is treated as if nothing were there.
  FakePickable noData{game::ItemTypeE::Weapon, ItemNameE::Weapon_AKM, nullptr, 1, {}};
  FakePickable samePistol{game::ItemTypeE::Weapon, ItemNameE::Weapon_M1911, pistol, 1, {}};
  FakePickable rifle{game::ItemTypeE::Weapon, ItemNameE::Weapon_AKM, Gun(WeaponNameE::AKM), 1, {}};
  FakePickable smg{game::ItemTypeE::Weapon, ItemNameE::Weapon_MP5, Gun(WeaponNameE::MP5), 1, {}};
  EXPECT_EQ(manager->CheckIfCanPick(noData), PickStateE::SeeNothing);
  EXPECT_EQ(manager->CheckIfCanPick(samePistol), PickStateE::WeaponRepeating);
  EXPECT_EQ(manager->CheckIfCanPick(rifle), PickStateE::WeaponAllGreen);

  // Only the pistol is geared, so the rifle takes the free second slot without a drop and becomes
  // the gun in hand. That is why the next pick replaces the rifle and not the pistol.
  manager->PickUpGunFrom(rifle, root);
  EXPECT_EQ(rifle.picks, std::vector{1});
  EXPECT_TRUE(profile.drops.empty());
  // A third gun replaces the rifle in hand, which falls as a pickable of its item kind.
  manager->PickUpGunFrom(smg, root);
  EXPECT_EQ(smg.picks, std::vector{1});
  EXPECT_EQ(profile.drops, (std::vector<std::pair<ItemNameE, int>>{{ItemNameE::Weapon_AKM, 1}}));

  const game::BackpackInfo info = ItemOperationMessageHub::RequestBackpackInfo.Invoke();
  ASSERT_EQ(info.WeaponList().size(), 2u);
  EXPECT_EQ(info.WeaponList()[1]->WeaponData(), Gun(WeaponNameE::MP5));
  EXPECT_EQ(info.GearGunIdx(), 1);
  EXPECT_EQ(info.ConsumedCapacity(), 65 + 30);  // the dropped rifle gave back its magazine

  std::vector<WeaponNameE> gearList;
  // The listener captures nothing, and a static pointer can be used without a capture, so it links
  // the listener to this test's local list.
  static std::vector<WeaponNameE>* s_GearList = nullptr;
  s_GearList = &gearList;
  GlobalMessageHub::SyncWeaponGearList.AddListener(
      [](const std::vector<WeaponNameE>& names) { *s_GearList = names; });
  ItemOperationMessageHub::RequestSaveWeaponGearStatsIngame.Invoke();
  EXPECT_EQ(gearList, (std::vector{WeaponNameE::M1911, WeaponNameE::MP5}));
}

TEST_F(ItemManagerTest, SwapByIndexWaitsForTheHandsToBeFree) {
  profile.weapons.ChangeWeaponGearStats(WeaponNameE::AKM, game::GearingStatsE::Slot2);
  StartRaid();
  int unequips = 0;
  static int* s_Unequips = nullptr;
  s_Unequips = &unequips;
  ItemOperationMessageHub::RequestUnequipOps.AddListener(
      [](game::UnequipOperationE) { ++*s_Unequips; });
  // Each of these three states refuses the swap, with no unequip and no index change. Refused
  // requests are not kept for later: the accepted one while aiming causes exactly one unequip.
  for (game::HandEquipState busy : {game::HandEquipState::Equip, game::HandEquipState::UnEquip,
                                    game::HandEquipState::UseItem}) {
    profile.equipState = busy;
    ItemOperationMessageHub::SwapGunByIdx.Invoke(1);
  }
  EXPECT_EQ(unequips, 0);
  EXPECT_EQ(manager->WeaponHolster()->CurGearIdx(), 0);
  profile.equipState = game::HandEquipState::Aim;
  ItemOperationMessageHub::SwapGunByIdx.Invoke(1);
  EXPECT_EQ(unequips, 1);
  EXPECT_EQ(manager->WeaponHolster()->CurGearIdx(), 1);
}

TEST_F(ItemManagerTest, SettlementSavesTheMagazinesIntoTheBackpack) {
  // The pistol's 7 loaded rounds are not taken out of these 10, so a clean exit yields 10 + 7 =
  // 17.
  profile.items.backpackSaveData.ItemInsSaveDataList = {{ItemNameE::AmmoPack_45ACP, 10}};
  manager->ReadSavedItemData();
  StartRaid();
  // Cleaning must come before saving. It returns the loaded rounds to the backpack without
  // syncing; saved the other way round, the record would hold 10 and miss the 7.
  ItemOperationMessageHub::CleanTheWeaponOnExit.Invoke();
  GlobalMessageHub::RequestSaveBackPackItemData.Invoke();
  ASSERT_EQ(profile.backpackRecords.size(), 1u);
  const std::vector<game::ItemInsSaveData> expected{{ItemNameE::AmmoPack_45ACP, 17}};
  EXPECT_EQ(profile.backpackRecords[0].ItemInsSaveDataList, expected);
}

TEST_F(ItemManagerTest, WeaponLookupsFollowTheEnumerationOrder) {
  const auto* all = ItemOperationMessageHub::RequestAllWeaponData.Invoke();
  ASSERT_NE(all, nullptr);
  std::vector<WeaponNameE> order;
  for (const game::WeaponDataSO* weapon : *all) order.push_back(weapon->weaponName);
  // This is not the order of the data file, whose first gun is the M1911, so the manager has to
  // sort the guns rather than pass them on as loaded.
  EXPECT_EQ(order, (std::vector{WeaponNameE::AKM, WeaponNameE::M1911, WeaponNameE::FAMAS,
                                WeaponNameE::M1A, WeaponNameE::MP5}));
  EXPECT_EQ(ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(WeaponNameE::M1A)->id,
            "M1A");
  // Answers with a number of items, not units: 135 free units / 5 per syringe = 27.
  EXPECT_EQ(ItemOperationMessageHub::CheckIfCanPutInItem.Invoke(ItemNameE::Medic_SyringeN,
                                                                InventoryTypeE::Backpack),
            27);
}

TEST_F(ItemManagerTest, PickableGuidsAreKnownOnlyOnceRecorded) {
  // A failed lookup must clear the output string, so that a caller reusing it cannot mistake an
  // old guid for an answer.
  std::string guid = "stale";
  EXPECT_FALSE(manager->GetItemGuid(ItemNameE::Medic_SyringeN, guid));
  EXPECT_TRUE(guid.empty());
  EXPECT_EQ(ItemOperationMessageHub::RequestItemGuid.Invoke(ItemNameE::Medic_SyringeN), nullptr);
  const FakePickable syringe{game::ItemTypeE::Medic, ItemNameE::Medic_SyringeN, nullptr, 1, {}};
  // The guid is filed under the pickable's item name, which is the key both lookups below use.
  manager->RecordPickableGuid("Pickable_Medic_SyringeN", syringe);
  ASSERT_TRUE(manager->GetItemGuid(ItemNameE::Medic_SyringeN, guid));
  EXPECT_EQ(guid, "Pickable_Medic_SyringeN");
  // Pickables ask on the hub, so an emptied one finds its pool without naming the manager.
  const std::string* answered =
      ItemOperationMessageHub::RequestItemGuid.Invoke(ItemNameE::Medic_SyringeN);
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(*answered, "Pickable_Medic_SyringeN");
}

}  // namespace
