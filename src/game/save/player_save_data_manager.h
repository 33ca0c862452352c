#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/items/item_types.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_records.h"
#include "game/save/save_write_schedule.h"

namespace game {

class EventData;

/// Owns the player's profile: loads the four save records when it starts, grants the first-run
/// kit to a profile that is really new (none of the statistics, items and weapons files, nor a
/// backup, holds anything), answers the hubs' questions about the records, applies every
/// progression change and writes a changed file shortly after (next frame; settings one second
/// of real time later, so a paused world does not hold them back). Pending writes are flushed
/// when the manager is torn down. Lives in the boot scene.
class PlayerSaveDataManager final : public ManagerSingleton<PlayerSaveDataManager> {
 public:
  static constexpr std::string_view playerStatsSaveDataStoreKey = "PlayerStatsSaveData.json";
  static constexpr std::string_view itemSaveDataStoreKey = "ItemSaveData.json";
  static constexpr std::string_view weaponSaveDataStoreKey = "WeaponSaveData.json";
  static constexpr std::string_view playerSettingSaveDataStoreKey = "playerSettingSaveData.json";

  static constexpr int kRookieAmmoCount = 60;
  static constexpr int kRookieSyringeCount = 1;
  static constexpr int kRookieCoins = 300;
  static constexpr int kRookieReviveCredits = 1;
  static constexpr int kReviveCreditPrice = 1000;       // coins
  static constexpr double kSettingSaveDelay = 1.0;      // seconds of real time
  static constexpr float kCongratulationSeconds = 1.f;  // banner duration

  /// The table the manager is created with comes from the game data; tests may replace it.
  void SetBackpackUpgradeList(std::vector<BackpackUpgradeInfo> list);
  const std::vector<BackpackUpgradeInfo>& BackpackUpgradeList() const {
    return backpackUpgradeList;
  }

  int CurBackpackCapacity() const { return itemSaveData.backpackSaveData.capacity; }
  int CurBackpackLevel() const;

  // Live records for the hubs: holders see later changes.
  const ItemSaveData* SendItemSaveData() const { return &itemSaveData; }
  const WeaponStorageSaveData* SendWeaponSaveData() const { return &weaponSaveData; }
  const PlayerSettingSaveData* SendPlayerSettingSaveData() const { return &playerSettingSaveData; }

  const PlayerStatsSaveData& PlayerStats() const { return playerStatsSaveData; }
  const ItemSaveData& ItemSaveDataRecord() const { return itemSaveData; }
  const WeaponStorageSaveData& WeaponSaveDataRecord() const { return weaponSaveData; }
  const PlayerSettingSaveData& PlayerSettingRecord() const { return playerSettingSaveData; }
  const std::map<GearingStatsE, WeaponNameE>& GearStatsDict() const { return gearStatsDict; }

  // Coins.
  void GainCoins(int opCount);
  bool ConsumeCoins(int opCount);
  int GetMaxBuyCount(int price) const;
  int SendPlayerCoinCount() const { return playerStatsSaveData.coins; }
  bool CheckIfHaveSuchCoins(int price) const { return playerStatsSaveData.coins > price; }

  // Guns.
  void UnlockWeapon(WeaponNameE name);
  void UnlockWeaponByCoins(WeaponNameE tWeaponName, int unlockPrice);
  void UnlockWeaponByAd(WeaponNameE tWeaponName);
  void PerkWeaponByCoins(WeaponNameE tWeaponName, int perkPrice, PerkType tPerkType);
  void ChangeGearWeaponStats(GearingStatsE targetGearStats, WeaponNameE curWeaponName);
  void SyncIngameGearWeaponStats(const std::vector<WeaponNameE>& weaponList);
  bool CheckIfWeaponUnlocked(WeaponNameE name) const;
  const WeaponInstanceSaveData* GetWeaponInsSaveData(WeaponNameE name) const;

  // Items.
  void SyncBackPackData(const ItemStorageSaveData* record);
  void SyncWareHouseData(const ItemStorageSaveData* record);
  void SyncAllItemData(const ItemStorageSaveData* backpack, const ItemStorageSaveData* warehouse);

  // Revive credits.
  void PlayerGainReviveCredit(int gainCount);
  bool ConsumeReviveCredit();
  void BuyingReviveCredit(int count);
  int SendPlayerReviveCredit() const { return playerStatsSaveData.reviveCredit; }

  // Settings.
  void OnAudioToggleChange(bool value);
  void OnBgmVolumeChange(float value);
  void OnSfxVolumeChange(float value);
  void OnScreenViewSensitivityChange(float value);
  void OnHandleViewSensitivityChange(float value);
  /// One per-axis sensitivity, by its place in `PlayerSettingSaveData::kLookAxes`.
  template <int Axis>
  void OnLookAxisChange(float value) {
    const PlayerSettingSaveData::LookAxis& axis = PlayerSettingSaveData::kLookAxes[Axis];
    SetSetting(playerSettingSaveData.*axis.field, value, axis.key);
  }
  void OnScreenViewHorizontalSensitivityChange(float value) { OnLookAxisChange<0>(value); }
  void OnScreenViewVerticalSensitivityChange(float value) { OnLookAxisChange<1>(value); }
  void OnHandleViewHorizontalSensitivityChange(float value) { OnLookAxisChange<2>(value); }
  void OnHandleViewVerticalSensitivityChange(float value) { OnLookAxisChange<3>(value); }
  void OnMouseViewHorizontalSensitivityChange(float value) { OnLookAxisChange<4>(value); }
  void OnMouseViewVerticalSensitivityChange(float value) { OnLookAxisChange<5>(value); }
  void OnInvertVerticalChange(bool value);
  void OnHandleDeadZoneChange(float value);
  void OnAimAssistStrengthChange(float value);
  void OnShowFrameRateChange(bool value);
  void OnFieldOfViewChange(float value);
  void OnScreenShakeScaleChange(float value);
  void OnViewKickScaleChange(float value);
  void OnGamepadRumbleChange(bool value);
  void OnLanguageChange(std::string_view value);

  // Experience flag and daily reward.
  bool SendIfPlayerExperienceGame() const { return playerStatsSaveData.isExperiencedGame; }
  void OnPlayerHasExperienceTheGame();
  int SendPlayerLastGetDailyAdReward() const { return playerStatsSaveData.lastDailyAdRewardGetDay; }
  void ChangePlayerGetAdRewardDay(int day);

  // Backpack.
  int SendCurBackpackLevel() const { return CurBackpackLevel(); }
  BackpackUpgradeInfo SendBackpackUpgradeInfoInLv(int lv) const;
  void UpgradeBackpackByCoins();

  // Delayed writing.
  void SavePlayerStatsData() { m_Writes.Request(playerStatsSaveDataStoreKey); }
  void SaveItemData() { m_Writes.Request(itemSaveDataStoreKey); }
  void SaveWeaponData() { m_Writes.Request(weaponSaveDataStoreKey); }
  void SaveSettingData() { m_Writes.Request(playerSettingSaveDataStoreKey); }
  /// Writes every pending or previously failed file now.
  void FlushPendingWrites() { m_Writes.Flush(); }
  /// Whether a write of that file waits (for tests and the developer overlay).
  bool IsWritePending(std::string_view storeKey) const { return m_Writes.IsPending(storeKey); }
  /// Whether the last write of any file failed, so the profile on disk is behind this one.
  bool AnyWriteFailed() const { return m_Writes.AnyFailed(); }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;
  void Update() override;

 private:
  void AddSaveFiles();
  void EventRegister();
  void LoadSavedData();
  // A profile with anything left on the disk is never made new again; says what was lost.
  void KeepReturningPlayer(SaveLoadResult& stats, const SaveLoadResult& items,
                           const SaveLoadResult& weapons);
  void CheckIfRookieCome();
  void RebuildGearStatsDict() { gearStatsDict = weaponSaveData.GearStatsDict(); }

  void UnlockAndAnnounce(WeaponNameE tWeaponName, std::string_view how);
  void ShowCongratulation(std::string_view text);
  static void Report(std::string_view eventId, const EventData& data);
  void SetSetting(float& field, float value, const char* name);
  void SetSetting(bool& field, bool value);

  PlayerStatsSaveData playerStatsSaveData;
  ItemSaveData itemSaveData;
  WeaponStorageSaveData weaponSaveData;
  PlayerSettingSaveData playerSettingSaveData;
  std::map<GearingStatsE, WeaponNameE> gearStatsDict;
  SaveWriteSchedule m_Writes;  // one row per save file, filled by AddSaveFiles
  std::vector<BackpackUpgradeInfo> backpackUpgradeList;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
