/*
 * Drives the save manager inside a running engine, over save files laid down in a temporary
 * folder. Input arrives through hub events, queries and direct calls; records change in memory at
 * once, and changed ones are written on a later tick or when the session ends. The fixture puts
 * its own write function under JsonSaveUtils, which counts attempts by file name and can fail on
 * demand, so tests see how often the disk is touched. The order is files first, then Start, then
 * Tick, and Stop before another Start.
 */
#include "game/save/player_save_data_manager.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/save/save_test_support.h"
#include "game/services/analytics_manager.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::BackpackUpgradeInfo;
using game::GearingStatsE;
using game::GlobalMessageHub;
using game::ItemNameE;
using game::ItemSaveData;
using game::JsonSaveUtils;
using game::PerkType;
using game::PlayerSaveDataManager;
using game::PlayerStatsSaveData;
using game::WeaponNameE;
using game::WeaponStorageSaveData;
using M = PlayerSaveDataManager;
namespace fs = std::filesystem;

// These names serve three ways: as files in the temporary folder, as keys of the fixture's write
// counts, and, for the first three, as names of golden files.
constexpr const char* kStats = "PlayerStatsSaveData.json";
constexpr const char* kItems = "ItemSaveData.json";
constexpr const char* kWeapons = "WeaponSaveData.json";
constexpr const char* kSettings = "playerSettingSaveData.json";

// Free functions, not lambdas, so that removing a listener finds it by its address.
std::vector<std::pair<int, int>>* s_CoinEvents = nullptr;
// Writes through s_CoinEvents without a null check, so a test points it at a living vector before
// adding the listener and removes the listener before that vector goes away.
void OnCoins(int change, int total) {
  s_CoinEvents->emplace_back(change, total);
}
int* s_Upgraded = nullptr;
void OnUpgraded() {
  ++*s_Upgraded;
}

// Stands in for the platform behind the analytics and appends every event to a vector it does not
// own. It copies both texts, because a string_view need not stay valid after the call. The
// fixture's vector outlives the engine, and with it this object.
class RecordingPlatform final : public game::IGamePlatform {
 public:
  explicit RecordingPlatform(std::vector<std::pair<std::string, std::string>>* events)
      : m_Events(events) {}
  void TrackEvent(std::string_view name, std::string_view properties) override {
    m_Events->emplace_back(std::string(name), std::string(properties));
  }

 private:
  std::vector<std::pair<std::string, std::string>>* m_Events;
};

class PlayerSaveDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JsonSaveUtils::SetWriteFunctionForTesting([this](std::string_view name, std::string_view text) {
      // Counted before the failure check, so a refused attempt shows up in the counts as well.
      ++writes[std::string(name)];
      if (failWrites) return false;
      // The real atomic write still runs, so tests can read the result back from the folder.
      return engine::DataFolder::WriteTextAtomic(name, text);
    });
  }
  // Destroying the engine ends the session and makes the manager flush what is pending. A test may
  // call this itself, because resetting an empty pointer a second time does nothing.
  void TearDown() override { m_Engine.reset(); }
  // Ends the session (flushing its writes) so a table's next case starts from the disk.
  void Stop() { m_Engine.reset(); }

  // Starts the boot services on the files the test has laid down.
  PlayerSaveDataManager& Start() {
    // If a session is still running, the new engine would be built before the assignment destroys
    // the old one, and two would overlap. A second Start in one test therefore needs Stop first.
    m_Engine = std::make_unique<engine::Engine>();
    auto* analytics =
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
    // The platform is in place before the manager exists, so events sent during the manager's
    // start would be recorded too.
    analytics->SetPlatform(std::make_unique<RecordingPlatform>(&events));
    // Loading, repairs and the first-run kit happen while the component is added: tests read the
    // records right after Start, without a tick.
    engine::GameObject::Create("PlayerSaveDataManager")->AddComponent<PlayerSaveDataManager>();
    return *M::Instance();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  // A profile past its first run with `coins`, all writes of the set-up done.
  PlayerSaveDataManager& StartWithCoins(int coins) {
    PlayerStatsSaveData stats;
    stats.isRookie = false;
    stats.coins = coins;
    folder.Write(kStats, JsonSaveUtils::ToJsonText(stats));
    WeaponStorageSaveData weapons;
    // An unlocked gun in slot 1 gives the load nothing to repair in the weapon record. No item
    // file is written, so the backpack starts as a new record.
    weapons.UnlockNewWeapon(WeaponNameE::M1911);
    weapons.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::Slot1);
    folder.Write(kWeapons, JsonSaveUtils::ToJsonText(weapons));
    PlayerSaveDataManager& manager = Start();
    Tick();
    // Counts in the tests start from zero, whatever the start itself wrote during the tick above.
    writes.clear();
    return manager;
  }
  // A returning player's three files: `coins`, 100 .45 rounds in the backpack, the M1911 geared.
  void WriteReturningProfile(int coins) {
    // Writes the files without starting anything, so that a test can damage them first. The values
    // differ from the kit's on purpose: 2 credits against 1 and 100 rounds against 60, which shows
    // whether the kit was granted on top.
    PlayerStatsSaveData stats;
    stats.isRookie = false;
    stats.coins = coins;
    stats.reviveCredit = 2;
    folder.Write(kStats, JsonSaveUtils::ToJsonText(stats));
    ItemSaveData items;
    items.AddItem2BackPackManually(ItemNameE::AmmoPack_45ACP, 100);
    folder.Write(kItems, JsonSaveUtils::ToJsonText(items));
    WeaponStorageSaveData weapons;
    weapons.UnlockNewWeapon(WeaponNameE::M1911);
    weapons.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::Slot1);
    folder.Write(kWeapons, JsonSaveUtils::ToJsonText(weapons));
  }
  const std::vector<game::ItemInsSaveData>& Backpack() {
    return M::Instance()->ItemSaveDataRecord().backpackSaveData.ItemInsSaveDataList;
  }
  GearingStatsE SlotOf(WeaponNameE name) {
    // Dereferences the lookup without a check. After a load the manager's list holds all five
    // guns, so the lookup of a known gun finds an entry.
    return M::Instance()->GetWeaponInsSaveData(name)->gearingStats;
  }

  save_test::TempDataFolder folder;
  std::map<std::string, int> writes;
  bool failWrites = false;
  std::vector<std::pair<std::string, std::string>> events;

 private:
  // Declared last and so destroyed first: the flush at the end of a session still uses the folder,
  // the counts and the event list above.
  std::unique_ptr<engine::Engine> m_Engine;
};

TEST_F(PlayerSaveDataManagerTest, FirstStartGrantsTheKitAndWritesThreeFilesNextFrame) {
  std::vector<std::pair<int, int>> coinEvents;
  s_CoinEvents = &coinEvents;
  // Added before Start, because the kit is granted while the manager starts and the event would
  // otherwise be missed.
  game::UIMessageHub_MainMenu::OnCoinCountChange.AddListener(&OnCoins);

  PlayerSaveDataManager& manager = Start();
  game::UIMessageHub_MainMenu::OnCoinCountChange.RemoveListener(&OnCoins);
  // One event with a change of 300 and a total of 300: the kit's coins arrive as a single gain
  // from zero.
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{300, 300}}));
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 300);
  EXPECT_EQ(GlobalMessageHub::GetPlayerReviveCreditCount.Invoke(), 1);
  EXPECT_EQ(manager.GearStatsDict().at(GearingStatsE::Slot1), WeaponNameE::M1911);
  // Granting the kit merely marks the records as changed; the files appear with the next tick, one
  // write each.
  EXPECT_TRUE(writes.empty());

  Tick();
  EXPECT_EQ(writes, (std::map<std::string, int>{{kStats, 1}, {kItems, 1}, {kWeapons, 1}}));
  EXPECT_TRUE(save_test::MatchesGolden(kStats, folder.Read(kStats)));
  EXPECT_TRUE(save_test::MatchesGolden(kItems, folder.Read(kItems)));
  EXPECT_TRUE(save_test::MatchesGolden(kWeapons, folder.Read(kWeapons)));
  // The kit does not touch the settings, and an untouched record gets no file.
  EXPECT_FALSE(folder.Has(kSettings));

  // The live record is what the queries hand out.
  EXPECT_EQ(GlobalMessageHub::RequestItemSaveData.Invoke(), &manager.ItemSaveDataRecord());
}

// Whether the manager's own listener (or handler) is on a hub member; compared by address only,
// so asking after the manager is gone is safe.
template <auto& event, auto member>
bool Listens(M* manager) {
  return event.HasListener({manager, member});
}
// An event can have many listeners, while a query has one handler at a time. Holds is therefore
// false as soon as someone else has set theirs, even if the manager is still alive.
template <auto& query, auto member>
bool Answers(M* manager) {
  return query.Holds({manager, member});
}
void ForeignCoinListener(int) {}
// Any number other than the manager's own count would do; the manager holds 55 coins when this
// handler takes over.
int ForeignCoinCount() {
  return 7;
}

TEST_F(PlayerSaveDataManagerTest, DestroyedMidGameItLeavesNothingOfItsOwnOnTheHubs) {
  using G = GlobalMessageHub;
  using S = game::SettingMessageHub;
  struct Registration {
    const char* member;
    // The hub member and the method are template arguments, so every instantiation is a plain
    // function of one type and its address fits this pointer.
    bool (*present)(M* manager);
  };
  // Only what is listed here is checked, so a registration added to the manager needs a row of its
  // own.
  const Registration registrations[] = {
      {"RequestItemSaveData", &Answers<G::RequestItemSaveData, &M::SendItemSaveData>},
      {"RequestWeaponSaveData", &Answers<G::RequestWeaponSaveData, &M::SendWeaponSaveData>},
      {"SyncAllItemData", &Listens<G::SyncAllItemData, &M::SyncAllItemData>},
      {"SyncBackPackItemData", &Listens<G::SyncBackPackItemData, &M::SyncBackPackData>},
      {"SyncWareHouseItemData", &Listens<G::SyncWareHouseItemData, &M::SyncWareHouseData>},
      {"RequestWeaponInsSaveDataByWeaponName",
       &Answers<G::RequestWeaponInsSaveDataByWeaponName, &M::GetWeaponInsSaveData>},
      {"RequestChangeWeaponStats",
       &Listens<G::RequestChangeWeaponStats, &M::ChangeGearWeaponStats>},
      {"OnPlayerGainCoin", &Listens<G::OnPlayerGainCoin, &M::GainCoins>},
      {"RequestConsumeCoin", &Answers<G::RequestConsumeCoin, &M::ConsumeCoins>},
      {"GetPlayerCoinCount", &Answers<G::GetPlayerCoinCount, &M::SendPlayerCoinCount>},
      {"GetMaxBuyCount", &Answers<G::GetMaxBuyCount, &M::GetMaxBuyCount>},
      {"CheckIfWeaponUnlock", &Answers<G::CheckIfWeaponUnlock, &M::CheckIfWeaponUnlocked>},
      {"CheckIfHaveSoMuchCoin", &Answers<G::CheckIfHaveSoMuchCoin, &M::CheckIfHaveSuchCoins>},
      {"RequestUnlockWeaponByCoins",
       &Listens<G::RequestUnlockWeaponByCoins, &M::UnlockWeaponByCoins>},
      {"RequestUnlockWeaponByAd", &Listens<G::RequestUnlockWeaponByAd, &M::UnlockWeaponByAd>},
      {"RequestPerkWeaponByCoins", &Listens<G::RequestPerkWeaponByCoins, &M::PerkWeaponByCoins>},
      {"SyncWeaponGearList", &Listens<G::SyncWeaponGearList, &M::SyncIngameGearWeaponStats>},
      {"RequestSettingSaveData",
       &Answers<G::RequestSettingSaveData, &M::SendPlayerSettingSaveData>},
      {"OnAudioToggleChange", &Listens<S::OnAudioToggleChange, &M::OnAudioToggleChange>},
      {"OnBgmVolumeChange", &Listens<S::OnBgmVolumeChange, &M::OnBgmVolumeChange>},
      {"OnSfxVolumeChange", &Listens<S::OnSfxVolumeChange, &M::OnSfxVolumeChange>},
      {"OnScreenViewSensitivityChange",
       &Listens<S::OnScreenViewSensitivityChange, &M::OnScreenViewSensitivityChange>},
      {"OnHandleViewSensitivityChange",
       &Listens<S::OnHandleViewSensitivityChange, &M::OnHandleViewSensitivityChange>},
      {"OnScreenViewHorizontalSensitivityChange",
       &Listens<S::OnScreenViewHorizontalSensitivityChange,
                &M::OnScreenViewHorizontalSensitivityChange>},
      {"OnScreenViewVerticalSensitivityChange",
       &Listens<S::OnScreenViewVerticalSensitivityChange,
                &M::OnScreenViewVerticalSensitivityChange>},
      {"OnHandleViewHorizontalSensitivityChange",
       &Listens<S::OnHandleViewHorizontalSensitivityChange,
                &M::OnHandleViewHorizontalSensitivityChange>},
      {"OnHandleViewVerticalSensitivityChange",
       &Listens<S::OnHandleViewVerticalSensitivityChange,
                &M::OnHandleViewVerticalSensitivityChange>},
      {"OnMouseViewHorizontalSensitivityChange",
       &Listens<S::OnMouseViewHorizontalSensitivityChange,
                &M::OnMouseViewHorizontalSensitivityChange>},
      {"OnMouseViewVerticalSensitivityChange",
       &Listens<S::OnMouseViewVerticalSensitivityChange, &M::OnMouseViewVerticalSensitivityChange>},
      {"OnInvertVerticalChange", &Listens<S::OnInvertVerticalChange, &M::OnInvertVerticalChange>},
      {"OnHandleDeadZoneChange", &Listens<S::OnHandleDeadZoneChange, &M::OnHandleDeadZoneChange>},
      {"OnAimAssistStrengthChange",
       &Listens<S::OnAimAssistStrengthChange, &M::OnAimAssistStrengthChange>},
      {"OnShowFrameRateChange", &Listens<S::OnShowFrameRateChange, &M::OnShowFrameRateChange>},
      {"OnFieldOfViewChange", &Listens<S::OnFieldOfViewChange, &M::OnFieldOfViewChange>},
      {"OnScreenShakeScaleChange",
       &Listens<S::OnScreenShakeScaleChange, &M::OnScreenShakeScaleChange>},
      {"OnViewKickScaleChange", &Listens<S::OnViewKickScaleChange, &M::OnViewKickScaleChange>},
      {"OnGamepadRumbleChange", &Listens<S::OnGamepadRumbleChange, &M::OnGamepadRumbleChange>},
      {"GetPlayerReviveCreditCount",
       &Answers<G::GetPlayerReviveCreditCount, &M::SendPlayerReviveCredit>},
      {"RequestConsumeReviveCredit",
       &Answers<G::RequestConsumeReviveCredit, &M::ConsumeReviveCredit>},
      {"RequestBuyingReviveCredit", &Listens<G::RequestBuyingReviveCredit, &M::BuyingReviveCredit>},
      {"OnPlayerGainReviveCreditCount",
       &Listens<G::OnPlayerGainReviveCreditCount, &M::PlayerGainReviveCredit>},
      {"CheckIfPlayerExperienceGame",
       &Answers<G::CheckIfPlayerExperienceGame, &M::SendIfPlayerExperienceGame>},
      {"GetLastDailyAdRewardDay", &Answers<game::GameEventMessageHub::GetLastDailyAdRewardDay,
                                           &M::SendPlayerLastGetDailyAdReward>},
      {"OnPlayerHasExperiencedTheGame",
       &Listens<G::OnPlayerHasExperiencedTheGame, &M::OnPlayerHasExperienceTheGame>},
      {"ChangeGetAdRewardDay", &Listens<G::ChangeGetAdRewardDay, &M::ChangePlayerGetAdRewardDay>},
      {"RequestBackpackUpgradeInfo",
       &Answers<G::RequestBackpackUpgradeInfo, &M::SendBackpackUpgradeInfoInLv>},
      {"RequestCurBackpackLevel", &Answers<G::RequestCurBackpackLevel, &M::SendCurBackpackLevel>},
      {"RequestUpgradeBackpackCapacityByCoins",
       &Listens<G::RequestUpgradeBackpackCapacityByCoins, &M::UpgradeBackpackByCoins>},
  };
  M* manager = &StartWithCoins(50);
  // Proves that each row matches a real registration. Without this pass a row that never matched
  // would satisfy the check after the destruction as well.
  for (const Registration& r : registrations) EXPECT_TRUE(r.present(manager)) << r.member;

  // Others on the same hubs keep what is theirs: a listener beside the manager's, and a
  // handler that took a query over from it.
  G::OnPlayerGainCoin.AddListener(&ForeignCoinListener);
  G::OnPlayerGainCoin.Invoke(5);  // pending when the manager goes
  engine::GameObject::Destroy(M::Instance()->gameObject());
  // Set before the tick after which the manager is gone. A teardown that cleared the query without
  // asking whose handler it holds would drop this one, and the query would answer 0 instead of 7.
  G::GetPlayerCoinCount.Set(&ForeignCoinCount);
  Tick();
  ASSERT_EQ(M::Instance(), nullptr);
  for (const Registration& r : registrations) EXPECT_FALSE(r.present(manager)) << r.member;
  EXPECT_TRUE(G::OnPlayerGainCoin.HasListener(&ForeignCoinListener));
  EXPECT_EQ(G::GetPlayerCoinCount.Invoke(), 7);
  // 50 coins plus the pending 5: destroying the manager alone flushes its changes, without the
  // engine shutting down.
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 55);

  // The game carries on without it.
  G::OnPlayerGainCoin.Invoke(10);
  game::SettingMessageHub::OnBgmVolumeChange.Invoke(-5.f);
  // A query without a handler answers with an empty value, here a null pointer, so callers have to
  // be ready for it.
  EXPECT_EQ(G::RequestItemSaveData.Invoke(), nullptr);
  Tick();
  // The hubs are static and outlive the test, so foreign entries left on them would still be there
  // in the tests that follow.
  G::OnPlayerGainCoin.RemoveListener(&ForeignCoinListener);
  G::GetPlayerCoinCount.Reset();
}

TEST_F(PlayerSaveDataManagerTest, ChangesWithinTheWaitMakeOneWrite) {
  StartWithCoins(0);
  // Both gains fall between two ticks, so they share one write that carries the sum, 12.
  GlobalMessageHub::OnPlayerGainCoin.Invoke(5);
  GlobalMessageHub::OnPlayerGainCoin.Invoke(7);
  EXPECT_TRUE(M::Instance()->IsWritePending(kStats));
  Tick();
  EXPECT_EQ(writes[kStats], 1);
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 12);

  // Requests that change nothing write nothing.
  GlobalMessageHub::OnPlayerGainCoin.Invoke(0);
  // The M1911 already sits in slot 1 under this profile, so the request asks for what is already
  // so.
  GlobalMessageHub::RequestChangeWeaponStats.Invoke(GearingStatsE::Slot1, WeaponNameE::M1911);
  Tick();
  // The size counts file names, so no weapon file has joined the statistics written before.
  EXPECT_EQ(writes.size(), 1u);
}

TEST_F(PlayerSaveDataManagerTest, SettingsWaitOneSecondOfRealTimeEvenWhilePaused) {
  StartWithCoins(0);
  // With a scale of 0 game time stands still. A wait measured in game time would never end, so the
  // write below shows that it runs on real time.
  engine::Time::SetTimeScale(0.f);
  game::SettingMessageHub::OnBgmVolumeChange.Invoke(-10.f);
  game::SettingMessageHub::OnScreenViewSensitivityChange.Invoke(0.9f);
  game::SettingMessageHub::OnAudioToggleChange.Invoke(false);
  // Frames in one second at the fixed step; a step of 0.02, for example, would give 50. The cast
  // drops any fraction.
  const int framesPerSecond = static_cast<int>(1.f / engine::Engine::kDefaultFixedStep);
  // Stops two frames short of the second, and the three frames after it end one past it. The
  // margin on both sides absorbs rounding in the step and in the cast above.
  Tick(framesPerSecond - 2);
  EXPECT_EQ(writes[kSettings], 0);
  Tick(3);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(writes[kSettings], 1);
  const auto settings = JsonSaveUtils::LoadJson<game::PlayerSettingSaveData>(kSettings);
  // Exact comparison is right here, because floats read back from the file with the same bits.
  EXPECT_EQ(settings.bgmVolume, -10.f);
  EXPECT_EQ(settings.screenViewSensitivity, 0.9f);
  EXPECT_FALSE(settings.audioToggle);
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke()->bgmVolume, -10.f);
}

// The aim-assist strength came after the first settings files: one without it is whole, reads
// as off and is not rewritten; one with a strength beyond full is brought back to full.
TEST_F(PlayerSaveDataManagerTest, AimAssistStrengthIsOffInAnOlderFileAndFollowsThePanel) {
  folder.Write(kSettings,
               R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.5,)"
               R"("handleViewSensitivity":0.4})");
  StartWithCoins(0);
  const int framesPerSecond = static_cast<int>(1.f / engine::Engine::kDefaultFixedStep);
  // Two seconds are twice the wait for settings, so a rewrite caused by the missing fields would
  // have shown up by now.
  Tick(2 * framesPerSecond);
  EXPECT_EQ(writes[kSettings], 0);
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke()->aimAssistStrength, 0.f);
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke()->screenViewSensitivity, 0.5f);

  game::SettingMessageHub::OnAimAssistStrengthChange.Invoke(0.6f);
  Tick(2 * framesPerSecond);
  EXPECT_EQ(JsonSaveUtils::LoadJson<game::PlayerSettingSaveData>(kSettings).aimAssistStrength,
            0.6f);
  Stop();

  // Written after the session has ended, so that the next start finds this text and no earlier
  // session can write over it.
  folder.Write(kSettings, R"({"aimAssistStrength":7})");
  Start();
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke()->aimAssistStrength, 1.f);
}

TEST_F(PlayerSaveDataManagerTest, PendingWritesAreFlushedOnShutdown) {
  StartWithCoins(0);
  // No tick follows these two changes. The volume would still be in its one-second wait and the
  // coins would be due next frame, so what reaches the disk comes from the teardown alone.
  game::SettingMessageHub::OnSfxVolumeChange.Invoke(-3.f);
  GlobalMessageHub::OnPlayerGainCoin.Invoke(40);
  TearDown();
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 40);
  EXPECT_EQ(JsonSaveUtils::LoadJson<game::PlayerSettingSaveData>(kSettings).sfxVolume, -3.f);
  // Teardown leaves the hubs unanswered.
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 0);
  EXPECT_EQ(GlobalMessageHub::RequestItemSaveData.Invoke(), nullptr);
}

TEST_F(PlayerSaveDataManagerTest, FailedWriteKeepsTheRecordAndRetriesWithTheNextChange) {
  StartWithCoins(10);
  const std::string before = folder.Read(kStats);
  failWrites = true;
  testing_support::LogCapture log;
  GlobalMessageHub::OnPlayerGainCoin.Invoke(5);
  Tick();
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
  EXPECT_EQ(folder.Read(kStats), before);
  // Memory keeps the 15 coins although the file still holds 10: a failed write does not roll the
  // record back.
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 15);

  failWrites = false;
  Tick();
  EXPECT_EQ(writes[kStats], 1);  // no retry loop without a change
  GlobalMessageHub::OnPlayerGainCoin.Invoke(1);
  Tick();
  // 10 + 5 + 1: a write carries the whole record, so the next successful one also brings the gain
  // whose own write failed.
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 16);
}

TEST_F(PlayerSaveDataManagerTest, CoinsNeverGoNegativeOrOverflow) {
  PlayerSaveDataManager& manager = StartWithCoins(300);
  // A negative price has to be refused, since subtracting -5 would add coins.
  EXPECT_FALSE(manager.ConsumeCoins(-5));
  EXPECT_FALSE(manager.ConsumeCoins(301));
  // A price of zero or less gives a count of 0 and never reaches the division.
  EXPECT_EQ(manager.GetMaxBuyCount(0), 0);
  EXPECT_EQ(manager.GetMaxBuyCount(-3), 0);
  // 300 / 7 rounds down: 42 pieces cost 294 and leave 6 coins over.
  EXPECT_EQ(manager.GetMaxBuyCount(7), 42);
  // This check is strict: it asks for more coins than the amount, so holding exactly 300 answers
  // no.
  EXPECT_FALSE(manager.CheckIfHaveSuchCoins(300));

  // With exactly the price an unlock does nothing, while a purchase of that total succeeds.
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 300);
  EXPECT_FALSE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  EXPECT_TRUE(GlobalMessageHub::RequestConsumeCoin.Invoke(300));
  EXPECT_EQ(manager.SendPlayerCoinCount(), 0);

  manager.GainCoins(INT_MAX);
  // The second gain would overflow an int. The total stops at INT_MAX instead of wrapping to a
  // negative number.
  manager.GainCoins(INT_MAX);
  EXPECT_EQ(manager.SendPlayerCoinCount(), INT_MAX);
  manager.PlayerGainReviveCredit(INT_MAX);
  manager.PlayerGainReviveCredit(5);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), INT_MAX);
}

TEST_F(PlayerSaveDataManagerTest, ReviveCreditsCostAThousandCoinsEach) {
  PlayerSaveDataManager& manager = StartWithCoins(2999);
  // Three credits cost 3000, one coin more than there is. The request is refused as a whole, not
  // cut down to the two that could be paid.
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(3);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);
  manager.GainCoins(1);
  // Exactly the price is enough here, unlike for unlocking a weapon.
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(3);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 3);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 0);

  manager.GainCoins(INT_MAX);
  // INT_MAX / 100 is 21474836, and times 1000 that makes 21474836000. In 32 bits it would wrap to
  // -480, a cost that any balance covers, so the product needs a wider type.
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(INT_MAX / 100);  // cost beyond 32 bits
  // A negative count would otherwise take credits away and pay coins for them.
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(-2);
  EXPECT_EQ(manager.SendPlayerCoinCount(), INT_MAX);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 3);

  EXPECT_TRUE(GlobalMessageHub::RequestConsumeReviveCredit.Invoke());
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 2);
}

TEST_F(PlayerSaveDataManagerTest, GearChangesSwapOrPushOut) {
  PlayerSaveDataManager& manager = StartWithCoins(0);
  // The arguments are the target slot and the gun. The steps below build on each other, so each
  // one starts from the state the last one left.
  auto& gear = GlobalMessageHub::RequestChangeWeaponStats;
  // A slot-1 gun moved to an empty slot 2 leaves slot 1 empty.
  gear.Invoke(GearingStatsE::Slot2, WeaponNameE::M1911);
  EXPECT_EQ(SlotOf(WeaponNameE::M1911), GearingStatsE::Slot2);
  EXPECT_EQ(manager.GearStatsDict().count(GearingStatsE::Slot1), 0u);
  // An ungeared gun into an occupied slot ungears the holder.
  gear.Invoke(GearingStatsE::Slot2, WeaponNameE::AKM);
  EXPECT_EQ(SlotOf(WeaponNameE::AKM), GearingStatsE::Slot2);
  EXPECT_EQ(SlotOf(WeaponNameE::M1911), GearingStatsE::UnGear);
  // Two geared guns swap.
  gear.Invoke(GearingStatsE::Slot1, WeaponNameE::MP5);
  gear.Invoke(GearingStatsE::Slot2, WeaponNameE::MP5);
  EXPECT_EQ(SlotOf(WeaponNameE::MP5), GearingStatsE::Slot2);
  EXPECT_EQ(SlotOf(WeaponNameE::AKM), GearingStatsE::Slot1);
  // A request to ungear is ignored: a gun leaves its slot only when another takes it or when it
  // moves itself.
  gear.Invoke(GearingStatsE::UnGear, WeaponNameE::MP5);
  EXPECT_EQ(SlotOf(WeaponNameE::MP5), GearingStatsE::Slot2);
  Tick();
  // The file has to agree with memory after the whole chain of moves.
  EXPECT_EQ(JsonSaveUtils::LoadJson<WeaponStorageSaveData>(kWeapons).GearStatsDict(),
            manager.GearStatsDict());
}

TEST_F(PlayerSaveDataManagerTest, PurchasesChargeOnlyForSomething) {
  PlayerSaveDataManager& manager = StartWithCoins(10000);
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 3000);
  EXPECT_TRUE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  // The AKM is unlocked by now, so neither a second purchase nor an advert may charge or report
  // anything: 10000 - 3000 stays 7000.
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 3000);
  GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(WeaponNameE::AKM);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 7000);

  GlobalMessageHub::RequestPerkWeaponByCoins.Invoke(WeaponNameE::AKM, 1000,
                                                    PerkType::EnhanceDamage);
  // The same perk again is free of charge because it changes nothing; the 1000 coins go once, from
  // 7000 to 6000.
  GlobalMessageHub::RequestPerkWeaponByCoins.Invoke(WeaponNameE::AKM, 1000,
                                                    PerkType::EnhanceDamage);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 6000);
  EXPECT_TRUE(manager.GetWeaponInsSaveData(WeaponNameE::AKM)->perk_EnhanceDamage);
  GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(WeaponNameE::FAMAS);
  EXPECT_TRUE(manager.CheckIfWeaponUnlocked(WeaponNameE::FAMAS));

  // Only the three changes that took effect are reported, in the order they happened. The texts
  // are compared whole, so the order of the keys and the unescaped Chinese characters count; the
  // descriptions tell an unlock by coins from one by advert.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"#weaponUnlock", R"({"#enumId":"AKM","#desc":"硬币解锁"})"},
      {"#weaponUpgrade", R"({"#enumId":"AKM","#desc":"EnhanceDamage"})"},
      {"#weaponUnlock", R"({"#enumId":"FAMAS","#desc":"广告解锁"})"},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(PlayerSaveDataManagerTest, BackpackUpgradesFollowTheTableAndNeverDowngrade) {
  PlayerSaveDataManager& manager = StartWithCoins(2500);
  ASSERT_EQ(manager.BackpackUpgradeList().size(), 3u);  // the designer table in data/
  EXPECT_EQ(GlobalMessageHub::RequestCurBackpackLevel.Invoke(), 0);
  // A level outside the table answers with its first row instead of reading past the end.
  EXPECT_EQ(manager.SendBackpackUpgradeInfoInLv(5), manager.BackpackUpgradeList()[0]);

  int upgraded = 0;
  s_Upgraded = &upgraded;
  game::ItemOperationMessageHub::OnBackpackCapacityUpgraded.AddListener(&OnUpgraded);
  // Fixed prices replace the designer's, so the amounts below do not change when the game is
  // rebalanced.
  manager.SetBackpackUpgradeList({{200, 0}, {350, 2000}, {500, 5000}});
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();  // 2500 coins: level 1
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();  // 500 coins: not enough
  // The first request pays 2000 of the 2500 coins for 350. The second would need 5000 and leaves
  // capacity, level and the 500 coins as they were.
  EXPECT_EQ(manager.CurBackpackCapacity(), 350);
  EXPECT_EQ(manager.CurBackpackLevel(), 1);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 500);

  // A capacity matching no row is level 0; a row 1 below it is refused without charge.
  manager.GainCoins(10000);
  // The storage passed in is destroyed at the end of this statement, so the manager has to copy it
  // and must not keep the pointer. The sync carries the capacity as well as the items.
  manager.SyncBackPackData(
      std::make_unique<game::ItemStorageSaveData>(game::InventoryTypeE::Backpack, 420).get());
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();
  EXPECT_EQ(manager.CurBackpackCapacity(), 420);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 10500);

  // A short table offers no upgrade at its top and never reads past it.
  manager.SetBackpackUpgradeList({{200, 0}});
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();
  EXPECT_EQ(manager.SendBackpackUpgradeInfoInLv(2), (BackpackUpgradeInfo{200, 0}));
  game::ItemOperationMessageHub::OnBackpackCapacityUpgraded.RemoveListener(&OnUpgraded);
  // Listeners hear only of the upgrade that went through, not of the refused requests.
  EXPECT_EQ(upgraded, 1);

  // The event is sent for an attempt at the next level, whether or not it succeeds: level 1
  // bought, level 2 too dear, level 1 refused for being smaller than 420. The last request has no
  // next row and sends nothing.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"#backpackUpgrade", R"({"#desc":"等级1"})"},
      {"#backpackUpgrade", R"({"#desc":"等级2"})"},
      {"#backpackUpgrade", R"({"#desc":"等级1"})"},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(PlayerSaveDataManagerTest, LoadedRecordsAreRepaired) {
  folder.Write(kStats, R"({"isRookie":false,"coins":-50,"reviveCredit":-1})");
  // Of the four stacks one survives. The first has a count of 0, the second an unknown item and
  // the third a negative count. The fourth names the same item as the first and is kept with its
  // 7. The type and the capacity of 0 are put right as well.
  folder.Write(kItems,
               R"({"wareHouseSaveData":{"inventoryType":0,"capacity":0,"ItemInsSaveDataList":[)"
               R"({"itemName":2,"itemCount":0},{"itemName":40,"itemCount":3},)"
               R"({"itemName":4,"itemCount":-2},{"itemName":2,"itemCount":7}]}})");
  folder.Write(
      kWeapons,
      R"({"weaponInstanceSaveDatalist":[{"weaponName":7,"isUnlock":true,"gearingStats":1},)"
      R"({"weaponName":4,"isUnlock":true,"gearingStats":0},)"
      R"({"weaponName":2,"isUnlock":true,"gearingStats":9},)"
      R"({"weaponName":4,"isUnlock":false,"gearingStats":1}]})");
  folder.Write(kSettings, R"({"sfxVolume":-500,"bgmVolume":30,"screenViewSensitivity":0.05})");
  testing_support::LogCapture log;
  PlayerSaveDataManager& manager = Start();

  EXPECT_EQ(manager.SendPlayerCoinCount(), 0);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);

  const game::ItemStorageSaveData& warehouse = manager.ItemSaveDataRecord().wareHouseSaveData;
  EXPECT_EQ(warehouse.inventoryType, game::InventoryTypeE::WareHouse);
  EXPECT_EQ(warehouse.capacity, ItemSaveData::wareHouseDefaultCapacity);
  ASSERT_EQ(warehouse.ItemInsSaveDataList.size(), 1u);
  EXPECT_EQ(warehouse.ItemInsSaveDataList[0], game::ItemInsSaveData(ItemNameE::AmmoPack_762X39, 7));
  // The file has no backpack, which therefore reads as a new one.
  EXPECT_EQ(manager.ItemSaveDataRecord().backpackSaveData, ItemSaveData().backpackSaveData);

  // Unknown gun dropped, the second MP5 dropped, the slot-9 FAMAS ungeared, the three missing
  // guns added; nothing geared, so the first unlocked gun takes slot 1.
  const auto& list = manager.WeaponSaveDataRecord().weaponInstanceSaveDatalist;
  ASSERT_EQ(list.size(), 5u);
  // Kept guns stay in file order with the added ones behind them, so the MP5 is the first unlocked
  // gun.
  EXPECT_EQ(list[0].weaponName, WeaponNameE::MP5);
  EXPECT_EQ(list[1].weaponName, WeaponNameE::FAMAS);
  // The slot comes from the rule for an unarmed player and not from the dropped duplicate, whose
  // gearing of 1 was lost with it.
  EXPECT_EQ(SlotOf(WeaponNameE::MP5), GearingStatsE::Slot1);
  EXPECT_EQ(SlotOf(WeaponNameE::FAMAS), GearingStatsE::UnGear);
  EXPECT_FALSE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  EXPECT_EQ(manager.GearStatsDict().size(), 1u);

  const auto& settings = manager.PlayerSettingRecord();
  // Values outside a range move to its nearest end: -500 to -80, 30 to 20 and 0.05 to 0.2. The
  // handle sensitivity is absent from the file and takes its default of 0.4.
  EXPECT_EQ(settings.sfxVolume, -80.f);
  EXPECT_EQ(settings.bgmVolume, 20.f);
  EXPECT_EQ(settings.screenViewSensitivity, 0.2f);
  EXPECT_EQ(settings.handleViewSensitivity, 0.4f);
  EXPECT_GE(log.CountLevel(LogLevel::Warning), 10);
}

TEST_F(PlayerSaveDataManagerTest, SlotClashKeepsTheFirstAndANewProfileIsLeftToTheKit) {
  folder.Write(kStats, R"({"isRookie":false})");
  WeaponStorageSaveData clash;
  clash.UnlockAllWeapon();
  clash.ChangeWeaponGearStats(WeaponNameE::FAMAS, GearingStatsE::Slot2);
  // The record's own method writes the slot without pushing out the holder, unlike the manager's
  // gear request. That is what lets the test build two guns in slot 2.
  clash.ChangeWeaponGearStats(WeaponNameE::M1A, GearingStatsE::Slot2);
  folder.Write(kWeapons, JsonSaveUtils::ToJsonText(clash));
  Start();
  EXPECT_EQ(SlotOf(WeaponNameE::FAMAS), GearingStatsE::Slot2);
  EXPECT_EQ(SlotOf(WeaponNameE::M1A), GearingStatsE::UnGear);
  EXPECT_EQ(SlotOf(WeaponNameE::AKM), GearingStatsE::UnGear);  // one gun geared is enough
}

// Whatever was lost, a profile with anything left on the disk is a returning player's: no second
// kit on top of what survived, no coins reset to the kit's.
TEST_F(PlayerSaveDataManagerTest, TheFirstRunKitGoesOnlyToAProfileWithNothingOnTheDisk) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing and so convert to this plain function pointer; each gets
    // the folder after the healthy profile has been written.
    void (*damage)(const save_test::TempDataFolder& folder);
    // The number of sessions run over the same damage. The second one would catch a kit that is
    // held back at the first start and granted at the next.
    int starts;
  };
  const Case cases[] = {
      {"statistics missing beside items and weapons",
       [](const save_test::TempDataFolder& f) { fs::remove(f.Path() / kStats); }, 1},
      {"statistics empty, weapons missing",
       [](const save_test::TempDataFolder& f) {
         f.Write(kStats, "");
         fs::remove(f.Path() / kWeapons);
       },
       1},
      {"statistics saying rookie",
       [](const save_test::TempDataFolder& f) {
         f.Write(kStats, R"({"isRookie":true,"isExperiencedGame":false,"coins":0,)"
                         R"("reviveCredit":0,"lastDailyAdRewardGetDay":-1})");
       },
       1},
      {"statistics a folder that cannot be written, started twice",
       [](const save_test::TempDataFolder& f) {
         fs::remove(f.Path() / kStats);
         // The inner directory keeps the path from being an empty folder that a plain remove could
         // clear away for a new file.
         fs::create_directories(f.Path() / kStats / "inner");
       },
       2},
      {"only a backup of the weapons",
       [](const save_test::TempDataFolder& f) {
         fs::rename(f.Path() / kWeapons, f.Path() / (std::string(kWeapons) + ".bak"));
         fs::remove(f.Path() / kStats);
         fs::remove(f.Path() / kItems);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's folder is shared by all cases, so each begins by emptying it, then writes the
    // whole profile, then damages it.
    folder.Clear();
    WriteReturningProfile(500);
    c.damage(folder);
    // Asked before the start, because the session may write an item file of its own.
    const bool itemsSurvive = folder.Has(kItems);
    testing_support::LogCapture log;
    for (int start = 0; start < c.starts; ++start) {
      PlayerSaveDataManager& manager = Start();
      Tick();
      // The flag goes off even where the file says rookie, since the item and weapon files show
      // that this profile has played before.
      EXPECT_FALSE(manager.PlayerStats().isRookie);
      // The kit would give 1 credit and the undamaged profile held 2, so 0 shows that the lost
      // statistics became defaults and nothing was granted.
      EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);
      EXPECT_LT(manager.SendPlayerCoinCount(), 300);
      if (itemsSurvive) {
        // Exactly the saved 100 rounds: the kit would have added 60 more and a syringe.
        EXPECT_EQ(Backpack(), (std::vector{game::ItemInsSaveData(ItemNameE::AmmoPack_45ACP, 100)}));
      } else {
        EXPECT_TRUE(Backpack().empty());
      }
      // Holds in the cases that lose the weapon file too, since a returning player without a
      // geared gun gets the M1911.
      EXPECT_EQ(manager.GearStatsDict().at(GearingStatsE::Slot1), WeaponNameE::M1911);
      Stop();
    }
    EXPECT_GE(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 1);
  }
}

// The rule for a returning player, whose weapon file is the one that was lost: never unarmed.
TEST_F(PlayerSaveDataManagerTest, AReturningPlayerWhoLostTheWeaponFileStillHasAGun) {
  // Four ways to lose the weapons: no file, an empty one, one that does not parse, and one that
  // parses but lists no guns. The last is the easiest to miss, because loading it succeeds.
  const char* kDamage[] = {nullptr, "", "\x01garbage{{", R"({"weaponInstanceSaveDatalist":[]})"};
  for (const char* text : kDamage) {
    SCOPED_TRACE(text ? text : "missing");
    folder.Clear();
    WriteReturningProfile(500);
    fs::remove(folder.Path() / kWeapons);
    if (text) folder.Write(kWeapons, text);
    testing_support::LogCapture log;
    PlayerSaveDataManager& manager = Start();
    // The loss of one file does not touch the others: the statistics keep their 500 coins.
    EXPECT_EQ(manager.SendPlayerCoinCount(), 500);
    EXPECT_TRUE(manager.CheckIfWeaponUnlocked(WeaponNameE::M1911));
    EXPECT_EQ(manager.GearStatsDict(),
              (std::map<GearingStatsE, WeaponNameE>{{GearingStatsE::Slot1, WeaponNameE::M1911}}));
    // The list is filled up to all five guns again, so later lookups find an entry for the guns
    // that are still locked.
    EXPECT_EQ(manager.WeaponSaveDataRecord().weaponInstanceSaveDatalist.size(), 5u);
    EXPECT_EQ(GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Invoke(WeaponNameE::M1911)
                  ->gearingStats,
              GearingStatsE::Slot1);
    Stop();
  }
}

// Not being able to read a file says nothing about what it holds: it must come out of the session
// exactly as it went in, whatever the player does, while the other files carry on.
TEST_F(PlayerSaveDataManagerTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
  struct Case {
    const char* what;
    const char* reason;
    void (*block)(const save_test::TempDataFolder& folder);
  };
  // A vector and not an array, because the permission case is added only where it can work.
  std::vector<Case> cases = {
      {"a folder in its place", "Is a directory",
       [](const save_test::TempDataFolder& f) {
         fs::remove(f.Path() / kStats);
         fs::create_directories(f.Path() / kStats / "inner");
       }},
      {"an input/output error", "Input/output error",
       [](const save_test::TempDataFolder&) {
         engine::DataFolder::SetFaultInjectorForTesting(
             [](engine::DataFolder::FileOp op, const fs::path& path) {
               // Only reads of the statistics file fail, with the system's code for an
               // input/output error; 0 lets every other operation go ahead.
               return op == engine::DataFolder::FileOp::Read && path.filename() == kStats ? EIO : 0;
             });
       }},
  };
  // Permissions do not stop root; the injected error above covers the path there.
  if (::geteuid() != 0) {
    cases.push_back({"mode 000", "Permission denied", [](const save_test::TempDataFolder& f) {
                       fs::permissions(f.Path() / kStats, fs::perms::none);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Clear();
    WriteReturningProfile(500);
    // Taken before the file is blocked, since it may not be readable afterwards.
    const std::string statsText = folder.Read(kStats);
    c.block(folder);
    writes.clear();
    testing_support::LogCapture log;
    PlayerSaveDataManager& manager = Start();
    // The log has to give the file and the system's own message for the failure, so that a blocked
    // file can be told from a corrupt one.
    EXPECT_TRUE(log.HasLineWith(LogLevel::Error, {kStats, c.reason}));
    EXPECT_EQ(manager.SendPlayerCoinCount(), 0);  // defaults in memory for this session
    EXPECT_EQ(Backpack(), (std::vector{game::ItemInsSaveData(ItemNameE::AmmoPack_45ACP, 100)}));

    GlobalMessageHub::OnPlayerGainCoin.Invoke(25);
    // Together with the coins this gives the statistics changes that would normally be written on
    // the next tick.
    GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
    game::ItemStorageSaveData backpack(game::InventoryTypeE::Backpack, 200);
    // 40 rounds instead of the saved 100, so the item record really changes and earns its one
    // write.
    backpack.ItemInsSaveDataList.emplace_back(ItemNameE::AmmoPack_45ACP, 40);
    GlobalMessageHub::SyncBackPackItemData.Invoke(&backpack);
    Tick();
    EXPECT_TRUE(manager.AnyWriteFailed());  // the session's statistics never reach the disk
    Stop();
    // The injected failure and the missing permissions must be undone first, or the checks below
    // could not read the file either.
    engine::DataFolder::SetFaultInjectorForTesting({});
    fs::permissions(folder.Path() / kStats, fs::perms::owner_all);

    // Zero attempts and not just zero successes, as the fixture counts a write before it can fail.
    EXPECT_EQ(writes[kStats], 0);
    EXPECT_EQ(writes[kItems], 1);  // the readable files carry on
    // No copy under a .corrupt name and no backup: an unreadable file is not moved or renamed
    // either, because its content may be sound.
    EXPECT_TRUE(folder.NamesWith(".corrupt").empty());
    EXPECT_FALSE(folder.Has(std::string(kStats) + ".bak"));
    if (fs::is_directory(folder.Path() / kStats)) {
      EXPECT_TRUE(fs::exists(folder.Path() / kStats / "inner"));
    } else {
      EXPECT_EQ(folder.Read(kStats), statsText);
    }
  }
}

// A repair may have dropped something the player owned, so the bytes as they were survive every
// write over the file.
TEST_F(PlayerSaveDataManagerTest, ARepairedFileKeepsItsOriginalBytesAside) {
  // The coins are a string where a number belongs, so they read as 0, while the credits and the
  // flags beside them are kept.
  const std::string statsText =
      R"({"isRookie":false,"isExperiencedGame":false,"coins":"1200","reviveCredit":2,)"
      R"("lastDailyAdRewardGetDay":-1})";
  // The list is an object where an array belongs, so none of it can be used and the perk inside
  // would be lost without the copy kept aside.
  const std::string weaponsText =
      R"({"weaponInstanceSaveDatalist":{"weaponName":3,"isUnlock":true,"perk_EnhanceDamage":true}})";
  WriteReturningProfile(0);
  // The items stay intact as the counterpart: the file loads without a repair and gets no copy.
  const std::string itemsText = folder.Read(kItems);
  folder.Write(kStats, statsText);
  folder.Write(kWeapons, weaponsText);
  testing_support::LogCapture log;
  PlayerSaveDataManager& manager = Start();
  EXPECT_TRUE(log.HasLineWith(LogLevel::Warning, {kStats, "repaired", "coins"}));
  EXPECT_TRUE(
      log.HasLineWith(LogLevel::Warning, {kWeapons, "repaired", "weaponInstanceSaveDatalist"}));
  // A repair alone does not cause a write. The file on the disk keeps its original bytes until the
  // player changes something.
  Tick();
  EXPECT_TRUE(folder.NamesWith(".corrupt").empty());  // nothing written over yet

  // Three rounds, because only the first write after a repair may make a copy. Copying again would
  // save the repaired text as .corrupt-2.
  for (int change = 0; change < 3; ++change) {
    GlobalMessageHub::OnPlayerGainCoin.Invoke(10);
    manager.UnlockWeapon(WeaponNameE::AKM);
    game::ItemStorageSaveData backpack(game::InventoryTypeE::Backpack, 200);
    GlobalMessageHub::SyncBackPackItemData.Invoke(&backpack);
    Tick();
  }
  // The coins change in every round, so the statistics are written three times over a single copy.
  EXPECT_EQ(writes[kStats], 3);
  EXPECT_EQ(folder.NamesWith(".corrupt"),
            (std::vector<std::string>{std::string(kStats) + ".corrupt-1",
                                      std::string(kWeapons) + ".corrupt-1"}));
  EXPECT_EQ(folder.Read(std::string(kStats) + ".corrupt-1"), statsText);
  EXPECT_EQ(folder.Read(std::string(kWeapons) + ".corrupt-1"), weaponsText);
  EXPECT_NE(folder.Read(kItems), itemsText);  // a clean file is written over without a copy
}

TEST_F(PlayerSaveDataManagerTest, ARepairedFileIsNotWrittenOverWhileItsOriginalCannotBeKept) {
  WriteReturningProfile(0);
  const std::string statsText = R"({"isRookie":false,"coins":-40})";
  folder.Write(kStats, statsText);
  engine::DataFolder::SetFaultInjectorForTesting(
      [](engine::DataFolder::FileOp op, const fs::path& path) {
        // Only the copy is made to fail, as if the disk were full. The save file itself could
        // still be written, so a refusal has to come from the missing copy.
        const bool copy = path.filename().string().find(".corrupt-") != std::string::npos;
        return op == engine::DataFolder::FileOp::Write && copy ? ENOSPC : 0;
      });
  testing_support::LogCapture log;
  Start();
  GlobalMessageHub::OnPlayerGainCoin.Invoke(10);
  Tick();
  // The gain stays in memory. Writing it now would destroy the one place where the original bytes
  // still exist.
  EXPECT_EQ(folder.Read(kStats), statsText);
  EXPECT_TRUE(log.HasLineWith(LogLevel::Error, {kStats, "original"}));

  engine::DataFolder::SetFaultInjectorForTesting({});
  // With the disk working again, the next change makes the copy first and then writes the record.
  GlobalMessageHub::OnPlayerGainCoin.Invoke(5);
  Tick();
  EXPECT_EQ(folder.Read(std::string(kStats) + ".corrupt-1"), statsText);
  // The negative coins were repaired to 0, then came 10 and 5. The 10 held back by the failed copy
  // is not lost.
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 15);
}

TEST_F(PlayerSaveDataManagerTest, ALostStatisticsFileIsRestoredFromItsBackup) {
  PlayerStatsSaveData stats;
  stats.isRookie = false;
  stats.coins = 777;
  // The backup is the only file in the folder. It must be enough both to restore the coins and to
  // mark the profile as a returning player's.
  folder.Write(std::string(kStats) + ".bak", JsonSaveUtils::ToJsonText(stats));
  PlayerSaveDataManager& manager = Start();
  EXPECT_EQ(manager.SendPlayerCoinCount(), 777);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);  // no second kit
}

TEST_F(PlayerSaveDataManagerTest, ExperienceFlagAndRewardDay) {
  PlayerSaveDataManager& manager = StartWithCoins(0);
  EXPECT_FALSE(GlobalMessageHub::CheckIfPlayerExperienceGame.Invoke());
  GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
  // The flag and the day change in the same frame and share one write.
  GlobalMessageHub::ChangeGetAdRewardDay.Invoke(123);
  Tick();
  // The flag is already set, so the repeat leaves the record unchanged and the count stays at 1.
  GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
  Tick();
  EXPECT_EQ(writes[kStats], 1);
  EXPECT_TRUE(manager.SendIfPlayerExperienceGame());
  // The day is changed through one hub and asked for through another; both have to reach the same
  // record.
  EXPECT_EQ(game::GameEventMessageHub::GetLastDailyAdRewardDay.Invoke(), 123);
  const PlayerStatsSaveData saved = JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats);
  EXPECT_TRUE(saved.isExperiencedGame);
  EXPECT_EQ(saved.lastDailyAdRewardGetDay, 123);
}

}  // namespace
