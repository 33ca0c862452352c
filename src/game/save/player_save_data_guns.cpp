/*
 * Changes the weapon save record: unlocking guns, buying perks and moving guns between the two
 * gear slots. The purchase paths share one order: look the gun up, refuse what is unknown or
 * already owned, take the coins, change the record, request the write, then tell the menu, the
 * banner and analytics. Slot changes go through one method that keeps a slot from being held by
 * two guns, using a slot-to-gun map rebuilt from the record around each change.
 */
#include "game/save/player_save_data_manager.h"

#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"

namespace game {
namespace {

// Rejects enum values outside the three named ones. UnGear passes here, so a caller that needs a
// real slot must exclude it separately.
bool IsKnownSlot(GearingStatsE slot) {
  return slot == GearingStatsE::UnGear || slot == GearingStatsE::Slot1 ||
         slot == GearingStatsE::Slot2;
}

}  // namespace

void PlayerSaveDataManager::UnlockWeapon(WeaponNameE name) {
  weaponSaveData.UnlockNewWeapon(name);
  SaveWeaponData();
}

bool PlayerSaveDataManager::CheckIfWeaponUnlocked(WeaponNameE name) const {
  return weaponSaveData.CheckIfGunUnlock(name);
}

const WeaponInstanceSaveData* PlayerSaveDataManager::GetWeaponInsSaveData(WeaponNameE name) const {
  return weaponSaveData.GetWeaponSaveDataByWeaponName(name);
}

void PlayerSaveDataManager::UnlockWeaponByCoins(WeaponNameE tWeaponName, int unlockPrice) {
  const WeaponInstanceSaveData* entry = weaponSaveData.GetWeaponSaveDataByWeaponName(tWeaponName);
  // Only a repeated request reaches an unlocked gun; it must not be paid for twice.
  if (entry == nullptr || entry->isUnlock) return;
  // Payment comes after every other refusal, and its result is checked, so a gun is unlocked only
  // once the coins are really taken.
  if (!CheckIfHaveSuchCoins(unlockPrice) || !ConsumeCoins(unlockPrice)) return;
  UnlockAndAnnounce(tWeaponName, "硬币解锁");
}

void PlayerSaveDataManager::UnlockWeaponByAd(WeaponNameE tWeaponName) {
  const WeaponInstanceSaveData* entry = weaponSaveData.GetWeaponSaveDataByWeaponName(tWeaponName);
  // No coins are involved, but the same test keeps a repeated request from announcing and
  // reporting the unlock twice.
  if (entry == nullptr || entry->isUnlock) return;
  UnlockAndAnnounce(tWeaponName, "广告解锁");
}

// Shared end of both unlock paths. The record changes before the menu is told, so listeners that
// ask about the gun find it unlocked; `how` ends up only in the analytics event.
void PlayerSaveDataManager::UnlockAndAnnounce(WeaponNameE tWeaponName, std::string_view how) {
  UnlockWeapon(tWeaponName);
  UIMessageHub_MainMenu::OnWeaponUnlock.Invoke(tWeaponName);
  ShowCongratulation("武器解锁成功");
  Report(EventIdDefine::weaponUnlockEventId,
         EventData()
             .Add(EventAttributeIdDefine::enumId, engine::NameOf(kWeaponNames, tWeaponName))
             .Add(EventAttributeIdDefine::descId, how));
}

void PlayerSaveDataManager::PerkWeaponByCoins(WeaponNameE tWeaponName, int perkPrice,
                                              PerkType tPerkType) {
  const WeaponInstanceSaveData* entry = weaponSaveData.GetWeaponSaveDataByWeaponName(tWeaponName);
  // A perk type without a name in the table is not a real perk, so it is refused before any coins
  // are taken; the same name is reported below.
  if (entry == nullptr || engine::NameOf(kPerkTypeNames, tPerkType).empty()) return;
  if (entry->HasPerk(tPerkType)) return;  // owned already: never charge for nothing
  if (!CheckIfHaveSuchCoins(perkPrice) || !ConsumeCoins(perkPrice)) return;
  weaponSaveData.PerkWeapon(tWeaponName, tPerkType);
  SaveWeaponData();
  UIMessageHub_MainMenu::OnWeaponPerk.Invoke(tWeaponName);
  ShowCongratulation("武器升级成功");
  Report(EventIdDefine::weaponUpgradeEventId,
         EventData()
             .Add(EventAttributeIdDefine::enumId, engine::NameOf(kWeaponNames, tWeaponName))
             .Add(EventAttributeIdDefine::descId, engine::NameOf(kPerkTypeNames, tPerkType)));
}

void PlayerSaveDataManager::ChangeGearWeaponStats(GearingStatsE targetGearStats,
                                                  WeaponNameE curWeaponName) {
  // UnGear is no valid target: a gun leaves its slot only when another gun pushes it out.
  if (targetGearStats == GearingStatsE::UnGear || !IsKnownSlot(targetGearStats)) return;
  WeaponInstanceSaveData* gun = weaponSaveData.GetWeaponSaveDataByWeaponName(curWeaponName);
  if (gun == nullptr) return;
  // Copied now because `gun` points into the live record, and the displaced gun needs the slot
  // held before the change.
  const GearingStatsE present = gun->gearingStats;
  if (present == targetGearStats) return;
  // The map is a cached copy that may lag behind the record, and a stale holder would move the
  // wrong gun. Example: A is in Slot1 and B in Slot2; asking for B in Slot1 finds A as holder,
  // sends A to Slot2 and then puts B in Slot1. Had B been ungeared, A would become ungeared.
  RebuildGearStatsDict();
  auto holder = gearStatsDict.find(targetGearStats);
  if (holder != gearStatsDict.end() && holder->second != curWeaponName) {
    // Geared guns swap slots; an ungeared gun pushes the holder out.
    weaponSaveData.ChangeWeaponGearStats(holder->second, present);
  }
  weaponSaveData.ChangeWeaponGearStats(curWeaponName, targetGearStats);
  // Rebuilt only now, since replacing the map invalidates `holder`.
  RebuildGearStatsDict();
  SaveWeaponData();
  UIMessageHub_MainMenu::OnWeaponSaveDataChange.Invoke();
}

void PlayerSaveDataManager::SyncIngameGearWeaponStats(const std::vector<WeaponNameE>& weaponList) {
  // The order of the list decides the slots. If A and B hold Slot1 and Slot2 and the list is B, A,
  // the first call already swaps them and the second finds nothing to do. A shorter list leaves
  // the remaining slots as they were.
  if (weaponList.size() > 0) ChangeGearWeaponStats(GearingStatsE::Slot1, weaponList[0]);
  if (weaponList.size() > 1) ChangeGearWeaponStats(GearingStatsE::Slot2, weaponList[1]);
}

}  // namespace game
