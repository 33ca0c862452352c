/*
 * Brings the profile into memory at start-up and decides whether the player is new. The four files
 * are read first, then the profile is judged new or returning, then each record is repaired, and
 * only then does the write schedule take over the load results. That order lets notes made along
 * the way reach the schedule. The first-run kit is a separate step that relies on the isRookie
 * flag settled here.
 */
#include "game/save/player_save_data_manager.h"

#include <utility>

#include "engine/base/log.h"
#include "game/save/save_repairs.h"

namespace game {

void PlayerSaveDataManager::LoadSavedData() {
  SaveLoadResult stats = JsonSaveUtils::Load(playerStatsSaveDataStoreKey, playerStatsSaveData);
  SaveLoadResult items = JsonSaveUtils::Load(itemSaveDataStoreKey, itemSaveData);
  SaveLoadResult weapons = JsonSaveUtils::Load(weaponSaveDataStoreKey, weaponSaveData);
  SaveLoadResult settings =
      JsonSaveUtils::Load(playerSettingSaveDataStoreKey, playerSettingSaveData);

  // Whatever was lost, a profile with anything left on the disk belongs to a returning player:
  // making it new again would reset the coins and hand out the first-run kit a second time.
  const bool isNew = !stats.hadContent && !items.hadContent && !weapons.hadContent;
  // Must run before the repairs and Adopt, because it may add isRookie to the repairs of the
  // statistics.
  if (!isNew) KeepReturningPlayer(stats, items, weapons);
  RepairLoadedStats(playerStatsSaveData, stats.repairs);
  RepairLoadedItems(itemSaveData, items.repairs);
  // The weapon repair is told whether the player is returning, so isNew has to be settled before
  // this call.
  RepairLoadedWeapons(weaponSaveData, !isNew, weapons.repairs);
  RepairLoadedSettings(playerSettingSaveData, settings.repairs);
  m_Writes.Adopt(playerStatsSaveDataStoreKey, stats);
  m_Writes.Adopt(itemSaveDataStoreKey, items);
  m_Writes.Adopt(weaponSaveDataStoreKey, weapons);
  m_Writes.Adopt(playerSettingSaveDataStoreKey, settings);
  // The repairs may have changed gear slots, so the map is built from the final weapon record.
  RebuildGearStatsDict();
}

void PlayerSaveDataManager::KeepReturningPlayer(SaveLoadResult& stats, const SaveLoadResult& items,
                                                const SaveLoadResult& weapons) {
  const std::string_view statsKey = playerStatsSaveDataStoreKey;
  if (stats.source == SaveLoadSource::Default) {
    engine::Log::Errorf(
        "%.*s: no usable statistics beside the profile's other files; continuing as a "
        "returning player with default statistics",
        static_cast<int>(statsKey.size()), statsKey.data());
  } else if (playerStatsSaveData.isRookie) {
    engine::Log::Warningf(
        "%.*s: isRookie: set on a profile that already has content; cleared, the first-run kit "
        "is not granted again",
        static_cast<int>(statsKey.size()), statsKey.data());
    // Noted as a repair because the value in memory now differs from the one in the file. Default
    // statistics came from no file, so that branch has nothing to note.
    stats.repairs.Add("isRookie");
  }
  // Cleared in both cases, since this flag alone decides whether CheckIfRookieCome grants the kit.
  playerStatsSaveData.isRookie = false;
  for (const auto& [key, load] :
       {std::pair{itemSaveDataStoreKey, &items}, std::pair{weaponSaveDataStoreKey, &weapons}}) {
    // Content that was found but unusable is not reported here; this message is for a file that
    // held nothing and had no backup.
    if (load->hadContent) continue;
    engine::Log::Errorf(
        "%.*s: missing beside the profile's other files and without a backup; started from "
        "defaults",
        static_cast<int>(key.size()), key.data());
  }
}

void PlayerSaveDataManager::CheckIfRookieCome() {
  if (!playerStatsSaveData.isRookie) return;
  itemSaveData.AddItem2BackPackManually(ItemNameE::AmmoPack_45ACP, kRookieAmmoCount);
  itemSaveData.AddItem2BackPackManually(ItemNameE::Medic_SyringeN, kRookieSyringeCount);
  UnlockWeapon(WeaponNameE::M1911);
  // Goes through the normal gear path, so the gear map and the menu are updated as for any other
  // change.
  ChangeGearWeaponStats(GearingStatsE::Slot1, WeaponNameE::M1911);
  GainCoins(kRookieCoins);
  PlayerGainReviveCredit(kRookieReviveCredits);
  // Cleared together with the grant, so a later call or the next start does not hand the kit out
  // again.
  playerStatsSaveData.isRookie = false;
  SavePlayerStatsData();
  SaveItemData();
  SaveWeaponData();
}

}  // namespace game
