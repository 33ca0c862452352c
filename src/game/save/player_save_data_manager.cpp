#include "game/save/player_save_data_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/core/message_info.h"
#include "game/save/backpack_upgrade_table.h"
#include "game/save/save_repairs.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"

namespace game {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

int SaturatingAdd(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), kIntMax));
}

bool IsKnownSlot(GearingStatsE slot) {
  return slot == GearingStatsE::UnGear || slot == GearingStatsE::Slot1 ||
         slot == GearingStatsE::Slot2;
}

void Report(std::string_view eventId, const EventData& data) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Report(eventId, data);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void PlayerSaveDataManager::OnInit() {
  // Only the registered manager owns the profile; a stray second one must not load or write.
  if (Instance() != this) return;
  if (backpackUpgradeList.empty()) {
    std::filesystem::path path =
        BackpackUpgradeTable::GameDataFolder() / BackpackUpgradeTable::kFileName;
    if (auto table = BackpackUpgradeTable::Load(path)) {
      backpackUpgradeList = std::move(*table);
    } else {
      engine::Log::Error("PlayerSaveDataManager: no backpack upgrade table; upgrades are off");
    }
  }
  EventRegister();
  LoadSavedData();
  CheckIfRookieCome();
}

void PlayerSaveDataManager::OnDestroyIns() {
  FlushPendingWrites();
  EventUnregister();
}

void PlayerSaveDataManager::Update() {
  RunDueWrites(false);
}

void PlayerSaveDataManager::SetBackpackUpgradeList(std::vector<BackpackUpgradeInfo> list) {
  backpackUpgradeList = std::move(list);
}

void PlayerSaveDataManager::EventRegister() {
  using G = GlobalMessageHub;
  using S = SettingMessageHub;
  using M = PlayerSaveDataManager;
  G::RequestItemSaveData.Set({this, &M::SendItemSaveData});
  G::RequestWeaponSaveData.Set({this, &M::SendWeaponSaveData});
  G::SyncAllItemData.AddListener({this, &M::SyncAllItemData});
  G::SyncBackPackItemData.AddListener({this, &M::SyncBackPackData});
  G::SyncWareHouseItemData.AddListener({this, &M::SyncWareHouseData});
  G::RequestWeaponInsSaveDataByWeaponName.Set({this, &M::GetWeaponInsSaveData});
  G::RequestChangeWeaponStats.AddListener({this, &M::ChangeGearWeaponStats});
  G::OnPlayerGainCoin.AddListener({this, &M::GainCoins});
  G::RequestConsumeCoin.Set({this, &M::ConsumeCoins});
  G::GetPlayerCoinCount.Set({this, &M::SendPlayerCoinCount});
  G::GetMaxBuyCount.Set({this, &M::GetMaxBuyCount});
  G::CheckIfWeaponUnlock.Set({this, &M::CheckIfWeaponUnlocked});
  G::CheckIfHaveSoMuchCoin.Set({this, &M::CheckIfHaveSuchCoins});
  G::RequestUnlockWeaponByCoins.AddListener({this, &M::UnlockWeaponByCoins});
  G::RequestUnlockWeaponByAd.AddListener({this, &M::UnlockWeaponByAd});
  G::RequestPerkWeaponByCoins.AddListener({this, &M::PerkWeaponByCoins});
  G::SyncWeaponGearList.AddListener({this, &M::SyncIngameGearWeaponStats});
  G::RequestSettingSaveData.Set({this, &M::SendPlayerSettingSaveData});
  S::OnAudioToggleChange.AddListener({this, &M::OnAudioToggleChange});
  S::OnBgmVolumeChange.AddListener({this, &M::OnBgmVolumeChange});
  S::OnSfxVolumeChange.AddListener({this, &M::OnSfxVolumeChange});
  S::OnScreenViewSensitivityChange.AddListener({this, &M::OnScreenViewSensitivityChange});
  S::OnHandleViewSensitivityChange.AddListener({this, &M::OnHandleViewSensitivityChange});
  G::GetPlayerReviveCreditCount.Set({this, &M::SendPlayerReviveCredit});
  G::RequestConsumeReviveCredit.Set({this, &M::ConsumeReviveCredit});
  G::RequestBuyingReviveCredit.AddListener({this, &M::BuyingReviveCredit});
  G::OnPlayerGainReviveCreditCount.AddListener({this, &M::PlayerGainReviveCredit});
  G::CheckIfPlayerExperienceGame.Set({this, &M::SendIfPlayerExperienceGame});
  GameEventMessageHub::GetLastDailyAdRewardDay.Set({this, &M::SendPlayerLastGetDailyAdReward});
  G::OnPlayerHasExperiencedTheGame.AddListener({this, &M::OnPlayerHasExperienceTheGame});
  G::ChangeGetAdRewardDay.AddListener({this, &M::ChangePlayerGetAdRewardDay});
  G::RequestBackpackUpgradeInfo.Set({this, &M::SendBackpackUpgradeInfoInLv});
  G::RequestCurBackpackLevel.Set({this, &M::SendCurBackpackLevel});
  G::RequestUpgradeBackpackCapacityByCoins.AddListener({this, &M::UpgradeBackpackByCoins});
  m_Registered = true;
}

void PlayerSaveDataManager::EventUnregister() {
  if (!m_Registered) return;
  m_Registered = false;
  using G = GlobalMessageHub;
  using S = SettingMessageHub;
  using M = PlayerSaveDataManager;
  G::RequestItemSaveData.Reset();
  G::RequestWeaponSaveData.Reset();
  G::SyncAllItemData.RemoveListener({this, &M::SyncAllItemData});
  G::SyncBackPackItemData.RemoveListener({this, &M::SyncBackPackData});
  G::SyncWareHouseItemData.RemoveListener({this, &M::SyncWareHouseData});
  G::RequestWeaponInsSaveDataByWeaponName.Reset();
  G::RequestChangeWeaponStats.RemoveListener({this, &M::ChangeGearWeaponStats});
  G::OnPlayerGainCoin.RemoveListener({this, &M::GainCoins});
  G::RequestConsumeCoin.Reset();
  G::GetPlayerCoinCount.Reset();
  G::GetMaxBuyCount.Reset();
  G::CheckIfWeaponUnlock.Reset();
  G::CheckIfHaveSoMuchCoin.Reset();
  G::RequestUnlockWeaponByCoins.RemoveListener({this, &M::UnlockWeaponByCoins});
  G::RequestUnlockWeaponByAd.RemoveListener({this, &M::UnlockWeaponByAd});
  G::RequestPerkWeaponByCoins.RemoveListener({this, &M::PerkWeaponByCoins});
  G::SyncWeaponGearList.RemoveListener({this, &M::SyncIngameGearWeaponStats});
  G::RequestSettingSaveData.Reset();
  S::OnAudioToggleChange.RemoveListener({this, &M::OnAudioToggleChange});
  S::OnBgmVolumeChange.RemoveListener({this, &M::OnBgmVolumeChange});
  S::OnSfxVolumeChange.RemoveListener({this, &M::OnSfxVolumeChange});
  S::OnScreenViewSensitivityChange.RemoveListener({this, &M::OnScreenViewSensitivityChange});
  S::OnHandleViewSensitivityChange.RemoveListener({this, &M::OnHandleViewSensitivityChange});
  G::GetPlayerReviveCreditCount.Reset();
  G::RequestConsumeReviveCredit.Reset();
  G::RequestBuyingReviveCredit.RemoveListener({this, &M::BuyingReviveCredit});
  G::OnPlayerGainReviveCreditCount.RemoveListener({this, &M::PlayerGainReviveCredit});
  G::CheckIfPlayerExperienceGame.Reset();
  GameEventMessageHub::GetLastDailyAdRewardDay.Reset();
  G::OnPlayerHasExperiencedTheGame.RemoveListener({this, &M::OnPlayerHasExperienceTheGame});
  G::ChangeGetAdRewardDay.RemoveListener({this, &M::ChangePlayerGetAdRewardDay});
  G::RequestBackpackUpgradeInfo.Reset();
  G::RequestCurBackpackLevel.Reset();
  G::RequestUpgradeBackpackCapacityByCoins.RemoveListener({this, &M::UpgradeBackpackByCoins});
}

// ---------------------------------------------------------------------------------------------
// Loading and repairs

void PlayerSaveDataManager::LoadSavedData() {
  SaveLoadResult stats = JsonSaveUtils::Load(playerStatsSaveDataStoreKey, playerStatsSaveData);
  SaveLoadResult items = JsonSaveUtils::Load(itemSaveDataStoreKey, itemSaveData);
  SaveLoadResult weapons = JsonSaveUtils::Load(weaponSaveDataStoreKey, weaponSaveData);
  SaveLoadResult settings =
      JsonSaveUtils::Load(playerSettingSaveDataStoreKey, playerSettingSaveData);

  // Whatever was lost, a profile with anything left on the disk belongs to a returning player:
  // making it new again would reset the coins and hand out the first-run kit a second time.
  const bool isNew = !stats.hadContent && !items.hadContent && !weapons.hadContent;
  if (!isNew) {
    if (stats.source == SaveLoadSource::Default) {
      engine::Log::Errorf(
          "%.*s: no usable statistics beside the profile's other files; continuing as a "
          "returning player with default statistics",
          static_cast<int>(playerStatsSaveDataStoreKey.size()), playerStatsSaveDataStoreKey.data());
    } else if (playerStatsSaveData.isRookie) {
      engine::Log::Warningf(
          "%.*s: isRookie: set on a profile that already has content; cleared, the first-run kit "
          "is not granted again",
          static_cast<int>(playerStatsSaveDataStoreKey.size()), playerStatsSaveDataStoreKey.data());
      stats.repairs.Add("isRookie");
    }
    playerStatsSaveData.isRookie = false;
    for (const auto& [key, load] :
         {std::pair{itemSaveDataStoreKey, &items}, std::pair{weaponSaveDataStoreKey, &weapons}}) {
      if (load->hadContent) continue;
      engine::Log::Errorf(
          "%.*s: missing beside the profile's other files and without a backup; started from "
          "defaults",
          static_cast<int>(key.size()), key.data());
    }
  }
  RepairLoadedStats(playerStatsSaveData, stats.repairs);
  RepairLoadedItems(itemSaveData, items.repairs);
  RepairLoadedWeapons(weaponSaveData, !isNew, weapons.repairs);
  RepairLoadedSettings(playerSettingSaveData, settings.repairs);
  AdoptLoad(m_StatsWrite, playerStatsSaveDataStoreKey, stats);
  AdoptLoad(m_ItemWrite, itemSaveDataStoreKey, items);
  AdoptLoad(m_WeaponWrite, weaponSaveDataStoreKey, weapons);
  AdoptLoad(m_SettingWrite, playerSettingSaveDataStoreKey, settings);
  RebuildGearStatsDict();
}

void PlayerSaveDataManager::AdoptLoad(PendingWrite& write, std::string_view storeKey,
                                      SaveLoadResult& load) {
  write.neverWrite = load.readFailed;
  // Defaults have nothing of the player's to keep; a file that is already aside is safe too.
  if (!load.repairs.Any() || load.text.empty()) return;
  engine::Log::Warningf(
      "%.*s: repaired on load (%s); its original is kept as %.*s.corrupt-N before it is first "
      "written over",
      static_cast<int>(storeKey.size()), storeKey.data(), load.repairs.Joined().c_str(),
      static_cast<int>(storeKey.size()), storeKey.data());
  write.original = std::move(load.text);
}

void PlayerSaveDataManager::CheckIfRookieCome() {
  if (!playerStatsSaveData.isRookie) return;
  itemSaveData.AddItem2BackPackManually(ItemNameE::AmmoPack_45ACP, kRookieAmmoCount);
  itemSaveData.AddItem2BackPackManually(ItemNameE::Medic_SyringeN, kRookieSyringeCount);
  UnlockWeapon(WeaponNameE::M1911);
  ChangeGearWeaponStats(GearingStatsE::Slot1, WeaponNameE::M1911);
  GainCoins(kRookieCoins);
  PlayerGainReviveCredit(kRookieReviveCredits);
  playerStatsSaveData.isRookie = false;
  SavePlayerStatsData();
  SaveItemData();
  SaveWeaponData();
}

// ---------------------------------------------------------------------------------------------
// Delayed writing

void PlayerSaveDataManager::Schedule(PendingWrite& write, bool realTimeDelay) {
  if (write.pending) return;  // the pending write will carry this change too
  write.pending = true;
  write.requestFrame = engine::Time::frameCount();
  write.dueUnscaledTime =
      engine::Time::unscaledTimeAsDouble() + (realTimeDelay ? kSettingSaveDelay : 0.0);
}

void PlayerSaveDataManager::RunDueWrites(bool flushAll) {
  const std::int64_t frame = engine::Time::frameCount();
  const double now = engine::Time::unscaledTimeAsDouble();
  auto due = [&](const PendingWrite& write, bool realTime) {
    if (flushAll) return write.pending || write.failed;
    if (!write.pending) return false;
    return realTime ? now >= write.dueUnscaledTime : frame > write.requestFrame;
  };
  if (due(m_StatsWrite, false)) Write(m_StatsWrite, playerStatsSaveDataStoreKey);
  if (due(m_ItemWrite, false)) Write(m_ItemWrite, itemSaveDataStoreKey);
  if (due(m_WeaponWrite, false)) Write(m_WeaponWrite, weaponSaveDataStoreKey);
  if (due(m_SettingWrite, true)) Write(m_SettingWrite, playerSettingSaveDataStoreKey);
}

bool PlayerSaveDataManager::Write(PendingWrite& write, std::string_view storeKey) {
  write.pending = false;
  if (write.neverWrite) {
    // The disk is behind the session from now on, and the run must say so at its end.
    write.failed = true;
    if (!write.toldNeverWrite) {
      engine::Log::Errorf(
          "PlayerSaveDataManager: %.*s not written: it could not be read at start, so its "
          "changes stay in memory this session",
          static_cast<int>(storeKey.size()), storeKey.data());
      write.toldNeverWrite = true;
    }
    return false;
  }
  if (write.original) {
    std::optional<std::string> kept = JsonSaveUtils::KeepOriginal(storeKey, *write.original);
    if (!kept) {
      write.failed = true;
      engine::Log::Errorf(
          "PlayerSaveDataManager: %.*s not written: its original could not be kept aside; "
          "tried again with the next change",
          static_cast<int>(storeKey.size()), storeKey.data());
      return false;
    }
    engine::Log::Warningf("%.*s: original kept as %s", static_cast<int>(storeKey.size()),
                          storeKey.data(), kept->c_str());
    write.original.reset();
  }
  bool ok = false;
  if (&write == &m_StatsWrite) ok = JsonSaveUtils::SaveJson(storeKey, playerStatsSaveData);
  if (&write == &m_ItemWrite) ok = JsonSaveUtils::SaveJson(storeKey, itemSaveData);
  if (&write == &m_WeaponWrite) ok = JsonSaveUtils::SaveJson(storeKey, weaponSaveData);
  if (&write == &m_SettingWrite) ok = JsonSaveUtils::SaveJson(storeKey, playerSettingSaveData);
  write.failed = !ok;
  if (!ok) {
    engine::Log::Errorf(
        "PlayerSaveDataManager: %.*s not written; the profile stays in memory "
        "and is written again with the next change",
        static_cast<int>(storeKey.size()), storeKey.data());
  }
  return ok;
}

void PlayerSaveDataManager::FlushPendingWrites() {
  RunDueWrites(true);
}

bool PlayerSaveDataManager::IsWritePending(std::string_view storeKey) const {
  if (storeKey == playerStatsSaveDataStoreKey) return m_StatsWrite.pending;
  if (storeKey == itemSaveDataStoreKey) return m_ItemWrite.pending;
  if (storeKey == weaponSaveDataStoreKey) return m_WeaponWrite.pending;
  if (storeKey == playerSettingSaveDataStoreKey) return m_SettingWrite.pending;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Coins

void PlayerSaveDataManager::GainCoins(int opCount) {
  if (opCount <= 0) return;
  const int before = playerStatsSaveData.coins;
  playerStatsSaveData.coins = SaturatingAdd(before, opCount);
  const int gained = playerStatsSaveData.coins - before;
  if (gained == 0) return;
  UIMessageHub_MainMenu::OnCoinCountChange.Invoke(gained, playerStatsSaveData.coins);
  SavePlayerStatsData();
}

bool PlayerSaveDataManager::ConsumeCoins(int opCount) {
  if (opCount < 0) return false;  // a negative price would be a gain in disguise
  if (playerStatsSaveData.coins < opCount) return false;
  if (opCount == 0) return true;
  playerStatsSaveData.coins -= opCount;
  UIMessageHub_MainMenu::OnCoinCountChange.Invoke(-opCount, playerStatsSaveData.coins);
  SavePlayerStatsData();
  return true;
}

int PlayerSaveDataManager::GetMaxBuyCount(int price) const {
  if (price <= 0) return 0;
  return playerStatsSaveData.coins / price;
}

// ---------------------------------------------------------------------------------------------
// Guns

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
  if (!CheckIfHaveSuchCoins(unlockPrice) || !ConsumeCoins(unlockPrice)) return;
  UnlockWeapon(tWeaponName);
  UIMessageHub_MainMenu::OnWeaponUnlock.Invoke(tWeaponName);
  ShowCongratulation("武器解锁成功");
  Report(EventIdDefine::weaponUnlockEventId,
         EventData()
             .Add(EventAttributeIdDefine::enumId, engine::NameOf(kWeaponNames, tWeaponName))
             .Add(EventAttributeIdDefine::descId, "硬币解锁"));
}

void PlayerSaveDataManager::UnlockWeaponByAd(WeaponNameE tWeaponName) {
  const WeaponInstanceSaveData* entry = weaponSaveData.GetWeaponSaveDataByWeaponName(tWeaponName);
  if (entry == nullptr || entry->isUnlock) return;
  UnlockWeapon(tWeaponName);
  UIMessageHub_MainMenu::OnWeaponUnlock.Invoke(tWeaponName);
  ShowCongratulation("武器解锁成功");
  Report(EventIdDefine::weaponUnlockEventId,
         EventData()
             .Add(EventAttributeIdDefine::enumId, engine::NameOf(kWeaponNames, tWeaponName))
             .Add(EventAttributeIdDefine::descId, "广告解锁"));
}

void PlayerSaveDataManager::PerkWeaponByCoins(WeaponNameE tWeaponName, int perkPrice,
                                              PerkType tPerkType) {
  const WeaponInstanceSaveData* entry = weaponSaveData.GetWeaponSaveDataByWeaponName(tWeaponName);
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
  if (targetGearStats == GearingStatsE::UnGear || !IsKnownSlot(targetGearStats)) return;
  WeaponInstanceSaveData* gun = weaponSaveData.GetWeaponSaveDataByWeaponName(curWeaponName);
  if (gun == nullptr) return;
  const GearingStatsE present = gun->gearingStats;
  if (present == targetGearStats) return;
  RebuildGearStatsDict();
  auto holder = gearStatsDict.find(targetGearStats);
  if (holder != gearStatsDict.end() && holder->second != curWeaponName) {
    // Geared guns swap slots; an ungeared gun pushes the holder out.
    weaponSaveData.ChangeWeaponGearStats(holder->second, present);
  }
  weaponSaveData.ChangeWeaponGearStats(curWeaponName, targetGearStats);
  RebuildGearStatsDict();
  SaveWeaponData();
  UIMessageHub_MainMenu::OnWeaponSaveDataChange.Invoke();
}

void PlayerSaveDataManager::SyncIngameGearWeaponStats(const std::vector<WeaponNameE>& weaponList) {
  if (weaponList.size() > 0) ChangeGearWeaponStats(GearingStatsE::Slot1, weaponList[0]);
  if (weaponList.size() > 1) ChangeGearWeaponStats(GearingStatsE::Slot2, weaponList[1]);
}

// ---------------------------------------------------------------------------------------------
// Items

void PlayerSaveDataManager::SyncBackPackData(const ItemStorageSaveData* record) {
  if (record == nullptr) return;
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
  if (backpack != nullptr || warehouse != nullptr) SaveItemData();
}

// ---------------------------------------------------------------------------------------------
// Revive credits

void PlayerSaveDataManager::PlayerGainReviveCredit(int gainCount) {
  if (gainCount <= 0) return;
  const int before = playerStatsSaveData.reviveCredit;
  playerStatsSaveData.reviveCredit = SaturatingAdd(before, gainCount);
  const int gained = playerStatsSaveData.reviveCredit - before;
  if (gained == 0) return;
  UIMessageHub_MainMenu::OnReviveCreditChange.Invoke(gained, playerStatsSaveData.reviveCredit);
  SavePlayerStatsData();
}

bool PlayerSaveDataManager::ConsumeReviveCredit() {
  if (playerStatsSaveData.reviveCredit <= 0) return false;
  playerStatsSaveData.reviveCredit -= 1;
  SavePlayerStatsData();
  return true;
}

void PlayerSaveDataManager::BuyingReviveCredit(int count) {
  if (count <= 0) return;
  const long long cost = static_cast<long long>(count) * kReviveCreditPrice;
  if (cost > kIntMax) return;  // more than any balance can hold
  if (ConsumeCoins(static_cast<int>(cost))) PlayerGainReviveCredit(count);
}

// ---------------------------------------------------------------------------------------------
// Settings

void PlayerSaveDataManager::SetSetting(float& field, float value, const char* name) {
  // A non-finite value has no JSON form and would make the settings file unreadable.
  if (!std::isfinite(value)) {
    engine::Log::Warningf("PlayerSaveDataManager: %s: not a finite number; ignored", name);
    return;
  }
  if (field == value) return;
  field = value;
  SaveSettingData();
}

void PlayerSaveDataManager::OnAudioToggleChange(bool value) {
  if (playerSettingSaveData.audioToggle == value) return;
  playerSettingSaveData.audioToggle = value;
  SaveSettingData();
}

void PlayerSaveDataManager::OnBgmVolumeChange(float value) {
  SetSetting(playerSettingSaveData.bgmVolume, value, "bgmVolume");
}

void PlayerSaveDataManager::OnSfxVolumeChange(float value) {
  SetSetting(playerSettingSaveData.sfxVolume, value, "sfxVolume");
}

void PlayerSaveDataManager::OnScreenViewSensitivityChange(float value) {
  SetSetting(playerSettingSaveData.screenViewSensitivity, value, "screenViewSensitivity");
}

void PlayerSaveDataManager::OnHandleViewSensitivityChange(float value) {
  SetSetting(playerSettingSaveData.handleViewSensitivity, value, "handleViewSensitivity");
}

// ---------------------------------------------------------------------------------------------
// Experience flag and daily reward

void PlayerSaveDataManager::OnPlayerHasExperienceTheGame() {
  if (playerStatsSaveData.isExperiencedGame) return;
  playerStatsSaveData.isExperiencedGame = true;
  SavePlayerStatsData();
}

void PlayerSaveDataManager::ChangePlayerGetAdRewardDay(int day) {
  if (playerStatsSaveData.lastDailyAdRewardGetDay == day) return;
  playerStatsSaveData.lastDailyAdRewardGetDay = day;
  SavePlayerStatsData();
}

// ---------------------------------------------------------------------------------------------
// Backpack

int PlayerSaveDataManager::CurBackpackLevel() const {
  for (std::size_t i = 0; i < backpackUpgradeList.size(); ++i) {
    if (backpackUpgradeList[i].capacity == CurBackpackCapacity()) return static_cast<int>(i);
  }
  return 0;
}

BackpackUpgradeInfo PlayerSaveDataManager::SendBackpackUpgradeInfoInLv(int lv) const {
  constexpr int kMaxLevel = 2;
  if (backpackUpgradeList.empty()) return {};
  if (lv < 0 || lv > kMaxLevel || lv >= static_cast<int>(backpackUpgradeList.size())) {
    return backpackUpgradeList[0];
  }
  return backpackUpgradeList[static_cast<std::size_t>(lv)];
}

void PlayerSaveDataManager::UpgradeBackpackByCoins() {
  const int level = CurBackpackLevel();
  // A table shorter than the design's three rows simply has fewer upgrades.
  if (level + 1 >= static_cast<int>(backpackUpgradeList.size())) return;
  const BackpackUpgradeInfo& next = backpackUpgradeList[static_cast<std::size_t>(level) + 1];
  if (next.capacity <= CurBackpackCapacity()) {
    engine::Log::Warningf(
        "PlayerSaveDataManager: backpack upgrade to %d refused: the backpack "
        "already holds %d",
        next.capacity, CurBackpackCapacity());
  } else if (ConsumeCoins(next.price)) {
    itemSaveData.backpackSaveData.capacity = next.capacity;
    SaveItemData();
    ItemOperationMessageHub::OnBackpackCapacityUpgraded.Invoke();
    ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
    ShowCongratulation("背包升级成功");
  }
  Report(EventIdDefine::backpackUpgradeEventId,
         EventData().Add(EventAttributeIdDefine::descId, "等级" + std::to_string(level + 1)));
}

void PlayerSaveDataManager::ShowCongratulation(std::string_view text) {
  MessageInfo info{std::string(text), kCongratulationSeconds};
  GlobalMessageHub::ShowCongratulation.Invoke(info);
}

}  // namespace game
