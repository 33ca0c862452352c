/*
 * Runs the life of the save manager: start-up, the per-frame write check, teardown and the wiring
 * to the message hubs. At start the order matters: the upgrade table and the write rows come
 * first, then the hub subscriptions, then loading, then the first-run kit. After that, hub
 * messages call straight into the manager's methods, which change the records and request writes,
 * and Update performs those that are due. Leaving the screen or destroying the manager writes
 * whatever is still waiting, whatever its delay.
 */
#include "game/save/player_save_data_manager.h"

#include <filesystem>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/app_lifecycle.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/message_info.h"
#include "game/save/backpack_upgrade_table.h"
#include "game/services/analytics_manager.h"

namespace game {

namespace {

// Stands for whichever manager is registered when the system speaks.
char g_LifecycleToken;

// A phone may end an app in the background without another word, so what is waiting for its
// moment is written now.
void FlushOnLeavingTheScreen(void*, engine::AppLifecycleEvent event) {
  // The manager is looked up at the time of the event rather than remembered, so the callback may
  // outlive the manager that registered it; with none registered it does nothing.
  PlayerSaveDataManager* manager = PlayerSaveDataManager::Instance();
  if (manager == nullptr || (event != engine::AppLifecycleEvent::Background &&
                             event != engine::AppLifecycleEvent::Terminating)) {
    return;
  }
  manager->FlushPendingWrites();
}

}  // namespace

void PlayerSaveDataManager::OnInit() {
  // Only the registered manager owns the profile; a stray second one must not load or write.
  if (Instance() != this) return;
  // A list already set through SetBackpackUpgradeList wins, and the data file is then not read.
  if (backpackUpgradeList.empty()) {
    std::filesystem::path path =
        BackpackUpgradeTable::GameDataFolder() / BackpackUpgradeTable::kFileName;
    if (auto table = BackpackUpgradeTable::Load(path)) {
      backpackUpgradeList = std::move(*table);
    } else {
      // The game goes on without the table: the level is then reported as 0, level queries return
      // an empty row and UpgradeBackpackByCoins returns before touching any coins.
      engine::Log::Error("PlayerSaveDataManager: no backpack upgrade table; upgrades are off");
    }
  }
  // Must come before loading, because loading hands each result to the row of its file and the
  // first-run kit already requests writes.
  AddSaveFiles();
  EventRegister();
  LoadSavedData();
  // Needs the loaded statistics: before loading, isRookie would hold just the record's default and
  // say nothing about the player.
  CheckIfRookieCome();
  // Registered last, so an event that triggers a flush finds the records loaded and the rows in
  // place.
  engine::AppLifecycle::Listen(&g_LifecycleToken, &FlushOnLeavingTheScreen);
}

void PlayerSaveDataManager::OnDestroyIns() {
  // Without this, a settings change made less than a second before teardown would be lost, as its
  // delay has not run out.
  FlushPendingWrites();
  m_Subscriptions.Clear();
}

void PlayerSaveDataManager::Update() {
  // Requests are carried out here, so several changes to one record within a frame can share one
  // write.
  m_Writes.RunDue();
}

void PlayerSaveDataManager::SetBackpackUpgradeList(std::vector<BackpackUpgradeInfo> list) {
  // The level is computed from this list on each call, so a new list takes effect at once and may
  // change the level for the same capacity.
  backpackUpgradeList = std::move(list);
}

void PlayerSaveDataManager::AddSaveFiles() {
  // The first three files hold progress and have no delay, so they are due at the next Update;
  // settings can wait longer.
  m_Writes.Add(playerStatsSaveDataStoreKey, playerStatsSaveData, 0.0);
  m_Writes.Add(itemSaveDataStoreKey, itemSaveData, 0.0);
  m_Writes.Add(weaponSaveDataStoreKey, weaponSaveData, 0.0);
  m_Writes.Add(playerSettingSaveDataStoreKey, playerSettingSaveData, kSettingSaveDelay);
}

void PlayerSaveDataManager::EventRegister() {
  using G = GlobalMessageHub;
  using S = SettingMessageHub;
  using M = PlayerSaveDataManager;
  // Answer is used for handlers that return a value to the asker, Listen for those that return
  // nothing. A handler whose return type changes must switch between the two. The subscriptions
  // are kept in m_Subscriptions, which OnDestroyIns clears so that no hub calls a destroyed
  // manager.
  HubSubscriptions& hubs = m_Subscriptions;
  // This answer and the weapon and setting ones hand out pointers to the live records, not copies,
  // so they must not be kept beyond the manager's life.
  hubs.Answer(G::RequestItemSaveData, {this, &M::SendItemSaveData});
  hubs.Answer(G::RequestWeaponSaveData, {this, &M::SendWeaponSaveData});
  hubs.Listen(G::SyncAllItemData, {this, &M::SyncAllItemData});
  hubs.Listen(G::SyncBackPackItemData, {this, &M::SyncBackPackData});
  hubs.Listen(G::SyncWareHouseItemData, {this, &M::SyncWareHouseData});
  hubs.Answer(G::RequestWeaponInsSaveDataByWeaponName, {this, &M::GetWeaponInsSaveData});
  hubs.Listen(G::RequestChangeWeaponStats, {this, &M::ChangeGearWeaponStats});
  hubs.Listen(G::OnPlayerGainCoin, {this, &M::GainCoins});
  // An answer that also changes state: the coins are taken during the call, and the result tells
  // the asker whether the payment went through.
  hubs.Answer(G::RequestConsumeCoin, {this, &M::ConsumeCoins});
  hubs.Answer(G::GetPlayerCoinCount, {this, &M::SendPlayerCoinCount});
  hubs.Answer(G::GetMaxBuyCount, {this, &M::GetMaxBuyCount});
  hubs.Answer(G::CheckIfWeaponUnlock, {this, &M::CheckIfWeaponUnlocked});
  hubs.Answer(G::CheckIfHaveSoMuchCoin, {this, &M::CheckIfHaveSuchCoins});
  hubs.Listen(G::RequestUnlockWeaponByCoins, {this, &M::UnlockWeaponByCoins});
  hubs.Listen(G::RequestUnlockWeaponByAd, {this, &M::UnlockWeaponByAd});
  hubs.Listen(G::RequestPerkWeaponByCoins, {this, &M::PerkWeaponByCoins});
  hubs.Listen(G::SyncWeaponGearList, {this, &M::SyncIngameGearWeaponStats});
  hubs.Answer(G::RequestSettingSaveData, {this, &M::SendPlayerSettingSaveData});
  hubs.Listen(S::OnAudioToggleChange, {this, &M::OnAudioToggleChange});
  hubs.Listen(S::OnBgmVolumeChange, {this, &M::OnBgmVolumeChange});
  hubs.Listen(S::OnSfxVolumeChange, {this, &M::OnSfxVolumeChange});
  // This handler and the next one overwrite both axes of their device, while the per-axis handlers
  // below set one field each. When both kinds of message are sent, the later one decides the axis
  // value.
  hubs.Listen(S::OnScreenViewSensitivityChange, {this, &M::OnScreenViewSensitivityChange});
  hubs.Listen(S::OnHandleViewSensitivityChange, {this, &M::OnHandleViewSensitivityChange});
  hubs.Listen(S::OnScreenViewHorizontalSensitivityChange,
              {this, &M::OnScreenViewHorizontalSensitivityChange});
  hubs.Listen(S::OnScreenViewVerticalSensitivityChange,
              {this, &M::OnScreenViewVerticalSensitivityChange});
  hubs.Listen(S::OnHandleViewHorizontalSensitivityChange,
              {this, &M::OnHandleViewHorizontalSensitivityChange});
  hubs.Listen(S::OnHandleViewVerticalSensitivityChange,
              {this, &M::OnHandleViewVerticalSensitivityChange});
  hubs.Listen(S::OnMouseViewHorizontalSensitivityChange,
              {this, &M::OnMouseViewHorizontalSensitivityChange});
  hubs.Listen(S::OnMouseViewVerticalSensitivityChange,
              {this, &M::OnMouseViewVerticalSensitivityChange});
  hubs.Listen(S::OnInvertVerticalChange, {this, &M::OnInvertVerticalChange});
  hubs.Listen(S::OnHandleDeadZoneChange, {this, &M::OnHandleDeadZoneChange});
  hubs.Listen(S::OnAimAssistStrengthChange, {this, &M::OnAimAssistStrengthChange});
  hubs.Listen(S::OnShowFrameRateChange, {this, &M::OnShowFrameRateChange});
  hubs.Listen(S::OnFieldOfViewChange, {this, &M::OnFieldOfViewChange});
  hubs.Listen(S::OnScreenShakeScaleChange, {this, &M::OnScreenShakeScaleChange});
  hubs.Listen(S::OnViewKickScaleChange, {this, &M::OnViewKickScaleChange});
  hubs.Listen(S::OnGamepadRumbleChange, {this, &M::OnGamepadRumbleChange});
  hubs.Listen(S::OnLanguageChange, {this, &M::OnLanguageChange});
  hubs.Answer(G::GetPlayerReviveCreditCount, {this, &M::SendPlayerReviveCredit});
  // Like RequestConsumeCoin, asking this question spends something, so it must not be used merely
  // to check the balance.
  hubs.Answer(G::RequestConsumeReviveCredit, {this, &M::ConsumeReviveCredit});
  hubs.Listen(G::RequestBuyingReviveCredit, {this, &M::BuyingReviveCredit});
  hubs.Listen(G::OnPlayerGainReviveCreditCount, {this, &M::PlayerGainReviveCredit});
  hubs.Answer(G::CheckIfPlayerExperienceGame, {this, &M::SendIfPlayerExperienceGame});
  hubs.Answer(GameEventMessageHub::GetLastDailyAdRewardDay,
              {this, &M::SendPlayerLastGetDailyAdReward});
  hubs.Listen(G::OnPlayerHasExperiencedTheGame, {this, &M::OnPlayerHasExperienceTheGame});
  hubs.Listen(G::ChangeGetAdRewardDay, {this, &M::ChangePlayerGetAdRewardDay});
  hubs.Answer(G::RequestBackpackUpgradeInfo, {this, &M::SendBackpackUpgradeInfoInLv});
  hubs.Answer(G::RequestCurBackpackLevel, {this, &M::SendCurBackpackLevel});
  hubs.Listen(G::RequestUpgradeBackpackCapacityByCoins, {this, &M::UpgradeBackpackByCoins});
}

void PlayerSaveDataManager::ShowCongratulation(std::string_view text) {
  // MessageInfo gets its own string, so the caller's text need not outlive the call.
  MessageInfo info{std::string(text), kCongratulationSeconds};
  GlobalMessageHub::ShowCongratulation.Invoke(info);
}

void PlayerSaveDataManager::Report(std::string_view eventId, const EventData& data) {
  // Without an analytics manager the event is dropped, and gameplay does not depend on it.
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Report(eventId, data);
}

}  // namespace game
