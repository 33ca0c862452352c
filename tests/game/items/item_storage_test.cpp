/*
 * Checks the stock arithmetic of ItemInstance and ItemStorage. An instance is driven on its own
 * for stack display and count limits; a storage is then filled, emptied, loaded from a save record
 * and written back. The expected numbers follow from the fixture's two unit weights, 3 for ammo
 * and 5 for the syringe, set against the capacity of each storage.
 */
#include "game/items/item_storage.h"

#include <limits>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::InventoryTypeE;
using game::ItemDataSO;
using game::ItemInstance;
using game::ItemNameE;
using game::ItemStorage;

ItemDataSO MakeItem(ItemNameE name, int unitCapacity, int maxStackCount = 1) {
  ItemDataSO item;
  item.itemName = name;
  item.unitCapacity = unitCapacity;
  item.maxStackCount = maxStackCount;
  return item;
}

TEST(ItemInstance, StacksSplitOnlyTheDisplay) {
  struct Case {
    int count, perStack, stacks, last;
  };
  // A full last stack reports its whole size, not a remainder of 0: 90 at 30 is three stacks
  // ending in 30, while 100 at 30 is three full ones plus a fourth of 10. A count of 0 has no
  // stacks at all.
  constexpr Case kCases[] = {
      {100, 30, 4, 10}, {90, 30, 3, 30}, {0, 30, 0, 0}, {1, 1, 1, 1}, {61, 60, 2, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.perStack);
    const ItemDataSO item = MakeItem(ItemNameE::AmmoPack_45ACP, 1, c.perStack);
    const ItemInstance instance(c.count, &item);
    EXPECT_EQ(instance.StackCount(), c.stacks);
    EXPECT_EQ(instance.LastStackItemCount(), c.last);
  }
}

TEST(ItemInstance, CountsBelowOneMoveNothing) {
  const ItemDataSO item = MakeItem(ItemNameE::AmmoPack_45ACP, 1);
  ItemInstance instance(5, &item);
  EXPECT_EQ(instance.TakeOutItem(-3), 0);
  instance.PutInItem(-3);
  EXPECT_EQ(instance.ItemCount(), 5);
  // Asking for more than is held hands over what is there, so 9 out of 5 returns 5 and the count
  // stops at 0.
  EXPECT_EQ(instance.TakeOutItem(9), 5);
  EXPECT_EQ(instance.ItemCount(), 0);
}

class ItemStorageTest : public ::testing::Test {
 protected:
  ItemDataSO ammo = MakeItem(ItemNameE::AmmoPack_45ACP, 3);
  ItemDataSO medic = MakeItem(ItemNameE::Medic_SyringeN, 5);
  // Holds the addresses of the two definitions above. Any other kind is unknown to a storage built
  // from this registry.
  game::ItemDataRegistry registry{{ItemNameE::AmmoPack_45ACP, &ammo},
                                  {ItemNameE::Medic_SyringeN, &medic}};
};

TEST_F(ItemStorageTest, PutInIsCutToWhatFits) {
  ItemStorage pack(InventoryTypeE::Backpack, 200);
  EXPECT_EQ(pack.PutInItem(ItemNameE::AmmoPack_45ACP, &ammo, 60), 60);
  EXPECT_EQ(pack.ConsumedCapacity(), 180);
  // 60 units at 3 use 180 of 200. The remaining 20 holds six more (18), so 6 of the 10 go in and 2
  // capacity is left, too little for another unit.
  EXPECT_EQ(pack.PutInItem(ItemNameE::AmmoPack_45ACP, &ammo, 10), 6);
  EXPECT_EQ(pack.CheckItemCount(ItemNameE::AmmoPack_45ACP), 66);
  EXPECT_EQ(pack.CheckIfCanPutIn(&ammo), 0);
  EXPECT_EQ(pack.RestCapacity(), 2);

  // Nothing fits, yet the kind gets its (empty) entry; a request of 0 adds nothing at all.
  EXPECT_EQ(pack.PutInItem(ItemNameE::Medic_SyringeN, &medic, 0), 0);
  EXPECT_FALSE(pack.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  EXPECT_EQ(pack.PutInItem(ItemNameE::Medic_SyringeN, &medic, 3), 0);
  EXPECT_TRUE(pack.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  // A count of 0 is also what an absent kind reports, so the entry itself has to be checked
  // separately.
  EXPECT_EQ(pack.CheckItemCount(ItemNameE::Medic_SyringeN), 0);
}

TEST_F(ItemStorageTest, TakeOutRemovesAnEmptiedEntry) {
  ItemStorage pack(InventoryTypeE::Backpack, 200);
  pack.PutInItem(ItemNameE::Medic_SyringeN, &medic, 5);
  EXPECT_EQ(pack.TakeOutItem(ItemNameE::Medic_SyringeN, 2), 2);
  EXPECT_TRUE(pack.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  // Three are left after the first call, so a request for 9 returns 3. Reaching zero by taking out
  // deletes the entry.
  EXPECT_EQ(pack.TakeOutItem(ItemNameE::Medic_SyringeN, 9), 3);
  EXPECT_FALSE(pack.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  EXPECT_EQ(pack.CheckItemCount(ItemNameE::Medic_SyringeN), 0);
  EXPECT_EQ(pack.TakeOutItem(ItemNameE::Medic_SyringeN, 1), 0);
}

TEST_F(ItemStorageTest, NegativeRequestsNeverChangeTheStock) {
  ItemStorage pack(InventoryTypeE::Backpack, 200);
  pack.PutInItem(ItemNameE::AmmoPack_45ACP, &ammo, 10);
  EXPECT_EQ(pack.PutInItem(ItemNameE::AmmoPack_45ACP, &ammo, -50), 0);
  EXPECT_EQ(pack.TakeOutItem(ItemNameE::AmmoPack_45ACP, -50), 0);
  // The lowest int has no positive counterpart, so code that negates the request would overflow.
  // The refused request must not leave an empty syringe entry either.
  EXPECT_EQ(pack.PutInItem(ItemNameE::Medic_SyringeN, &medic, std::numeric_limits<int>::min()), 0);
  EXPECT_EQ(pack.CheckItemCount(ItemNameE::AmmoPack_45ACP), 10);
  EXPECT_FALSE(pack.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  EXPECT_EQ(pack.ConsumedCapacity(), 30);
}

TEST_F(ItemStorageTest, BuildsFromARecordAndWritesTheSameOrderBack) {
  game::ItemStorageSaveData record(InventoryTypeE::WareHouse, 50);
  // Neither GunScope_RedDot nor AmmoPack_762X51 is in the registry, and both are absent from the
  // record written back.
  record.ItemInsSaveDataList = {{ItemNameE::Medic_SyringeN, 1},
                                {ItemNameE::AmmoPack_45ACP, 4},
                                {ItemNameE::GunScope_RedDot, 2},  // no definition
                                {ItemNameE::Medic_SyringeN, 0},   // replaces the first
                                {ItemNameE::AmmoPack_762X51, -1}};
  testing_support::LogCapture log;
  ItemStorage storage(record, registry);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
  EXPECT_EQ(storage.InventoryType(), InventoryTypeE::WareHouse);
  EXPECT_EQ(storage.SumCapacity(), 50);
  EXPECT_TRUE(storage.CheckIfItemExist(ItemNameE::Medic_SyringeN));
  EXPECT_EQ(storage.CheckItemCount(ItemNameE::Medic_SyringeN), 0);

  const game::ItemStorageSaveData back = storage.GenItemStorageSaveData();
  EXPECT_EQ(back.inventoryType, InventoryTypeE::WareHouse);
  EXPECT_EQ(back.capacity, 50);
  // The later syringe line overwrites the count, yet the kind keeps its first place, ahead of the
  // ammo. Its zero count is saved too, so an empty entry survives a round trip.
  const std::vector<game::ItemInsSaveData> expected{{ItemNameE::Medic_SyringeN, 0},
                                                    {ItemNameE::AmmoPack_45ACP, 4}};
  EXPECT_EQ(back.ItemInsSaveDataList, expected);

  storage.DestroyAllItem();
  EXPECT_TRUE(storage.ItemInstanceList().empty());
  EXPECT_EQ(storage.SumCapacity(), 50);
}

TEST_F(ItemStorageTest, OverfullRecordsAllowNothingAndNeverWrap) {
  // A record over its capacity (or with a count whose weight passes the int range) gives a
  // negative rest: the allowance stays 0 instead of going negative.
  game::ItemStorageSaveData record(InventoryTypeE::Backpack, 200);
  record.ItemInsSaveDataList = {{ItemNameE::AmmoPack_45ACP, std::numeric_limits<int>::max()}};
  ItemStorage pack(record, registry);
  // That many units at weight 3 would overflow an int, so the sum stops at the int maximum and the
  // rest, 200 minus that, is negative. Loading keeps the recorded count as it is, whereas
  // PutInItem cuts a request to the free capacity.
  EXPECT_EQ(pack.ConsumedCapacity(), std::numeric_limits<int>::max());
  EXPECT_LT(pack.RestCapacity(), 0);
  EXPECT_EQ(pack.CheckIfCanPutIn(&medic), 0);
  EXPECT_EQ(pack.PutInItem(ItemNameE::Medic_SyringeN, &medic, 1), 0);
  EXPECT_EQ(pack.PutInItem(ItemNameE::AmmoPack_45ACP, &ammo, 1), 0);
  EXPECT_EQ(pack.CheckItemCount(ItemNameE::AmmoPack_45ACP), std::numeric_limits<int>::max());
}

}  // namespace
