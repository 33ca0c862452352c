/*
 * Copies backpack and warehouse contents handed in by other systems into the item save record, and
 * sells larger backpacks for coins. The backpack level is not stored: it is worked out by finding
 * the upgrade table row whose capacity equals the current one, so a purchase only has to raise the
 * capacity. Changes are made in memory first, and the file write is then requested for later.
 */
#include "game/save/player_save_data_manager.h"

#include <string>

#include "engine/base/log.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/save/backpack_upgrade_table.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"

namespace game {

void PlayerSaveDataManager::SyncBackPackData(const ItemStorageSaveData* record) {
  if (record == nullptr) return;
  // This replaces the whole storage, capacity included, so the sender must pass a complete record;
  // the capacity it carries also decides the backpack level from now on.
  itemSaveData.backpackSaveData = *record;
  SaveItemData();
}

void PlayerSaveDataManager::SyncWareHouseData(const ItemStorageSaveData* record) {
  if (record == nullptr) return;
  itemSaveData.wareHouseSaveData = *record;
  SaveItemData();
}

void PlayerSaveDataManager::SyncAllItemData(const ItemStorageSaveData* backpack,
                                            const ItemStorageSaveData* warehouse) {
  if (backpack != nullptr) itemSaveData.backpackSaveData = *backpack;
  if (warehouse != nullptr) itemSaveData.wareHouseSaveData = *warehouse;
  // One request covers both storages, and a call with two null pointers changes nothing and causes
  // no write.
  if (backpack != nullptr || warehouse != nullptr) SaveItemData();
}

int PlayerSaveDataManager::CurBackpackLevel() const {
  for (std::size_t i = 0; i < backpackUpgradeList.size(); ++i) {
    if (backpackUpgradeList[i].capacity == CurBackpackCapacity()) return static_cast<int>(i);
  }
  // A capacity that matches no row, or an empty table, counts as level 0.
  return 0;
}

BackpackUpgradeInfo PlayerSaveDataManager::SendBackpackUpgradeInfoInLv(int lv) const {
  if (backpackUpgradeList.empty()) return {};
  if (lv < 0 || lv > BackpackUpgradeTable::kMaxLevel ||
      lv >= static_cast<int>(backpackUpgradeList.size())) {
    // An unknown level falls back to the first row: with three rows, asking for level 3 returns
    // row 0, so callers cannot recognise the top level by an empty answer.
    return backpackUpgradeList[0];
  }
  return backpackUpgradeList[static_cast<std::size_t>(lv)];
}

void PlayerSaveDataManager::UpgradeBackpackByCoins() {
  const int level = CurBackpackLevel();
  // The last row of the table is the top level: there is nothing to buy past it.
  if (level + 1 >= static_cast<int>(backpackUpgradeList.size())) return;
  const BackpackUpgradeInfo& next = backpackUpgradeList[static_cast<std::size_t>(level) + 1];
  // Guards the level 0 fallback. With capacities 10, 20 and 30, a backpack of 25 matches no row
  // and gives level 0, so the next row would be 20; without this test the player would pay to
  // shrink it.
  if (next.capacity <= CurBackpackCapacity()) {
    engine::Log::Warningf(
        "PlayerSaveDataManager: backpack upgrade to %d refused: the backpack "
        "already holds %d",
        next.capacity, CurBackpackCapacity());
  } else if (ConsumeCoins(next.price)) {
    // The new capacity must be in place before the hubs are invoked, so that a listener that reads
    // the record back sees the upgraded backpack.
    itemSaveData.backpackSaveData.capacity = next.capacity;
    SaveItemData();
    ItemOperationMessageHub::OnBackpackCapacityUpgraded.Invoke();
    ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
    ShowCongratulation("背包升级成功");
  }
  Report(EventIdDefine::backpackUpgradeEventId,
         EventData().Add(EventAttributeIdDefine::descId, "等级" + std::to_string(level + 1)));
}

}  // namespace game
