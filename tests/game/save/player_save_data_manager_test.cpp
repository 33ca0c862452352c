#include "game/save/player_save_data_manager.h"

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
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

constexpr const char* kStats = "PlayerStatsSaveData.json";
constexpr const char* kItems = "ItemSaveData.json";
constexpr const char* kWeapons = "WeaponSaveData.json";
constexpr const char* kSettings = "playerSettingSaveData.json";

// Free functions, not lambdas, so that removing a listener finds it by its address.
std::vector<std::pair<int, int>>* s_CoinEvents = nullptr;
void OnCoins(int change, int total) {
  s_CoinEvents->emplace_back(change, total);
}
int* s_Upgraded = nullptr;
void OnUpgraded() {
  ++*s_Upgraded;
}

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
      ++writes[std::string(name)];
      if (failWrites) return false;
      return engine::DataFolder::WriteTextAtomic(name, text);
    });
  }
  void TearDown() override { m_Engine.reset(); }

  // Starts the boot services on the files the test has laid down.
  PlayerSaveDataManager& Start() {
    m_Engine = std::make_unique<engine::Engine>();
    auto* analytics =
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
    analytics->SetPlatform(std::make_unique<RecordingPlatform>(&events));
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
    weapons.UnlockNewWeapon(WeaponNameE::M1911);
    weapons.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::Slot1);
    folder.Write(kWeapons, JsonSaveUtils::ToJsonText(weapons));
    PlayerSaveDataManager& manager = Start();
    Tick();
    writes.clear();
    return manager;
  }
  GearingStatsE SlotOf(WeaponNameE name) {
    return M::Instance()->GetWeaponInsSaveData(name)->gearingStats;
  }

  save_test::TempDataFolder folder;
  std::map<std::string, int> writes;
  bool failWrites = false;
  std::vector<std::pair<std::string, std::string>> events;

 private:
  std::unique_ptr<engine::Engine> m_Engine;
};

TEST_F(PlayerSaveDataManagerTest, FirstStartGrantsTheKitAndWritesThreeFilesNextFrame) {
  std::vector<std::pair<int, int>> coinEvents;
  s_CoinEvents = &coinEvents;
  game::UIMessageHub_MainMenu::OnCoinCountChange.AddListener(&OnCoins);

  PlayerSaveDataManager& manager = Start();
  game::UIMessageHub_MainMenu::OnCoinCountChange.RemoveListener(&OnCoins);
  EXPECT_EQ(coinEvents, (std::vector<std::pair<int, int>>{{300, 300}}));
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 300);
  EXPECT_EQ(GlobalMessageHub::GetPlayerReviveCreditCount.Invoke(), 1);
  EXPECT_EQ(manager.GearStatsDict().at(GearingStatsE::Slot1), WeaponNameE::M1911);
  EXPECT_TRUE(writes.empty());

  Tick();
  EXPECT_EQ(writes, (std::map<std::string, int>{{kStats, 1}, {kItems, 1}, {kWeapons, 1}}));
  EXPECT_TRUE(save_test::MatchesGolden(kStats, folder.Read(kStats)));
  EXPECT_TRUE(save_test::MatchesGolden(kItems, folder.Read(kItems)));
  EXPECT_TRUE(save_test::MatchesGolden(kWeapons, folder.Read(kWeapons)));
  EXPECT_FALSE(folder.Has(kSettings));

  // The live record is what the queries hand out.
  EXPECT_EQ(GlobalMessageHub::RequestItemSaveData.Invoke(), &manager.ItemSaveDataRecord());
}

TEST_F(PlayerSaveDataManagerTest, ChangesWithinTheWaitMakeOneWrite) {
  StartWithCoins(0);
  GlobalMessageHub::OnPlayerGainCoin.Invoke(5);
  GlobalMessageHub::OnPlayerGainCoin.Invoke(7);
  EXPECT_TRUE(M::Instance()->IsWritePending(kStats));
  Tick();
  EXPECT_EQ(writes[kStats], 1);
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 12);

  // Requests that change nothing write nothing.
  GlobalMessageHub::OnPlayerGainCoin.Invoke(0);
  GlobalMessageHub::RequestChangeWeaponStats.Invoke(GearingStatsE::Slot1, WeaponNameE::M1911);
  Tick();
  EXPECT_EQ(writes.size(), 1u);
}

TEST_F(PlayerSaveDataManagerTest, SettingsWaitOneSecondOfRealTimeEvenWhilePaused) {
  StartWithCoins(0);
  engine::Time::SetTimeScale(0.f);
  game::SettingMessageHub::OnBgmVolumeChange.Invoke(-10.f);
  game::SettingMessageHub::OnScreenViewSensitivityChange.Invoke(0.9f);
  game::SettingMessageHub::OnAudioToggleChange.Invoke(false);
  const int framesPerSecond = static_cast<int>(1.f / engine::Engine::kDefaultFixedStep);
  Tick(framesPerSecond - 2);
  EXPECT_EQ(writes[kSettings], 0);
  Tick(3);
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(writes[kSettings], 1);
  const auto settings = JsonSaveUtils::LoadJson<game::PlayerSettingSaveData>(kSettings);
  EXPECT_EQ(settings.bgmVolume, -10.f);
  EXPECT_EQ(settings.screenViewSensitivity, 0.9f);
  EXPECT_FALSE(settings.audioToggle);
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke()->bgmVolume, -10.f);
}

TEST_F(PlayerSaveDataManagerTest, PendingWritesAreFlushedOnShutdown) {
  StartWithCoins(0);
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
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 15);

  failWrites = false;
  Tick();
  EXPECT_EQ(writes[kStats], 1);  // no retry loop without a change
  GlobalMessageHub::OnPlayerGainCoin.Invoke(1);
  Tick();
  EXPECT_EQ(JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats).coins, 16);
}

TEST_F(PlayerSaveDataManagerTest, CoinsNeverGoNegativeOrOverflow) {
  PlayerSaveDataManager& manager = StartWithCoins(300);
  EXPECT_FALSE(manager.ConsumeCoins(-5));
  EXPECT_FALSE(manager.ConsumeCoins(301));
  EXPECT_EQ(manager.GetMaxBuyCount(0), 0);
  EXPECT_EQ(manager.GetMaxBuyCount(-3), 0);
  EXPECT_EQ(manager.GetMaxBuyCount(7), 42);
  EXPECT_FALSE(manager.CheckIfHaveSuchCoins(300));

  // With exactly the price an unlock does nothing, while a purchase of that total succeeds.
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 300);
  EXPECT_FALSE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  EXPECT_TRUE(GlobalMessageHub::RequestConsumeCoin.Invoke(300));
  EXPECT_EQ(manager.SendPlayerCoinCount(), 0);

  manager.GainCoins(INT_MAX);
  manager.GainCoins(INT_MAX);
  EXPECT_EQ(manager.SendPlayerCoinCount(), INT_MAX);
  manager.PlayerGainReviveCredit(INT_MAX);
  manager.PlayerGainReviveCredit(5);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), INT_MAX);
}

TEST_F(PlayerSaveDataManagerTest, ReviveCreditsCostAThousandCoinsEach) {
  PlayerSaveDataManager& manager = StartWithCoins(2999);
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(3);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);
  manager.GainCoins(1);
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(3);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 3);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 0);

  manager.GainCoins(INT_MAX);
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(INT_MAX / 100);  // cost beyond 32 bits
  GlobalMessageHub::RequestBuyingReviveCredit.Invoke(-2);
  EXPECT_EQ(manager.SendPlayerCoinCount(), INT_MAX);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 3);

  EXPECT_TRUE(GlobalMessageHub::RequestConsumeReviveCredit.Invoke());
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 2);
}

TEST_F(PlayerSaveDataManagerTest, GearChangesSwapOrPushOut) {
  PlayerSaveDataManager& manager = StartWithCoins(0);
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
  gear.Invoke(GearingStatsE::UnGear, WeaponNameE::MP5);
  EXPECT_EQ(SlotOf(WeaponNameE::MP5), GearingStatsE::Slot2);
  Tick();
  EXPECT_EQ(JsonSaveUtils::LoadJson<WeaponStorageSaveData>(kWeapons).GearStatsDict(),
            manager.GearStatsDict());
}

TEST_F(PlayerSaveDataManagerTest, PurchasesChargeOnlyForSomething) {
  PlayerSaveDataManager& manager = StartWithCoins(10000);
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 3000);
  EXPECT_TRUE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(WeaponNameE::AKM, 3000);
  GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(WeaponNameE::AKM);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 7000);

  GlobalMessageHub::RequestPerkWeaponByCoins.Invoke(WeaponNameE::AKM, 1000,
                                                    PerkType::EnhanceDamage);
  GlobalMessageHub::RequestPerkWeaponByCoins.Invoke(WeaponNameE::AKM, 1000,
                                                    PerkType::EnhanceDamage);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 6000);
  EXPECT_TRUE(manager.GetWeaponInsSaveData(WeaponNameE::AKM)->perk_EnhanceDamage);
  GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(WeaponNameE::FAMAS);
  EXPECT_TRUE(manager.CheckIfWeaponUnlocked(WeaponNameE::FAMAS));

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
  EXPECT_EQ(manager.SendBackpackUpgradeInfoInLv(5), manager.BackpackUpgradeList()[0]);

  int upgraded = 0;
  s_Upgraded = &upgraded;
  game::ItemOperationMessageHub::OnBackpackCapacityUpgraded.AddListener(&OnUpgraded);
  manager.SetBackpackUpgradeList({{200, 0}, {350, 2000}, {500, 5000}});
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();  // 2500 coins: level 1
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();  // 500 coins: not enough
  EXPECT_EQ(manager.CurBackpackCapacity(), 350);
  EXPECT_EQ(manager.CurBackpackLevel(), 1);
  EXPECT_EQ(manager.SendPlayerCoinCount(), 500);

  // A capacity matching no row is level 0; a row 1 below it is refused without charge.
  manager.GainCoins(10000);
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
  EXPECT_EQ(upgraded, 1);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"#backpackUpgrade", R"({"#desc":"等级1"})"},
      {"#backpackUpgrade", R"({"#desc":"等级2"})"},
      {"#backpackUpgrade", R"({"#desc":"等级1"})"},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(PlayerSaveDataManagerTest, LoadedRecordsAreRepaired) {
  folder.Write(kStats, R"({"isRookie":false,"coins":-50,"reviveCredit":-1})");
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
  EXPECT_EQ(manager.ItemSaveDataRecord().backpackSaveData, ItemSaveData().backpackSaveData);

  // Unknown gun dropped, the second MP5 dropped, the slot-9 FAMAS ungeared, the three missing
  // guns added; nothing geared, so the first unlocked gun takes slot 1.
  const auto& list = manager.WeaponSaveDataRecord().weaponInstanceSaveDatalist;
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].weaponName, WeaponNameE::MP5);
  EXPECT_EQ(list[1].weaponName, WeaponNameE::FAMAS);
  EXPECT_EQ(SlotOf(WeaponNameE::MP5), GearingStatsE::Slot1);
  EXPECT_EQ(SlotOf(WeaponNameE::FAMAS), GearingStatsE::UnGear);
  EXPECT_FALSE(manager.CheckIfWeaponUnlocked(WeaponNameE::AKM));
  EXPECT_EQ(manager.GearStatsDict().size(), 1u);

  const auto& settings = manager.PlayerSettingRecord();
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
  clash.ChangeWeaponGearStats(WeaponNameE::M1A, GearingStatsE::Slot2);
  folder.Write(kWeapons, JsonSaveUtils::ToJsonText(clash));
  Start();
  EXPECT_EQ(SlotOf(WeaponNameE::FAMAS), GearingStatsE::Slot2);
  EXPECT_EQ(SlotOf(WeaponNameE::M1A), GearingStatsE::UnGear);
  EXPECT_EQ(SlotOf(WeaponNameE::AKM), GearingStatsE::UnGear);  // one gun geared is enough
}

TEST_F(PlayerSaveDataManagerTest, KitOverSurvivingItemsAddsToTheirEntries) {
  // The statistics file is lost but the items survived: the kit must not replace the ammunition.
  ItemSaveData items;
  items.AddItem2BackPackManually(ItemNameE::AmmoPack_45ACP, 100);
  folder.Write(kItems, JsonSaveUtils::ToJsonText(items));
  PlayerSaveDataManager& manager = Start();
  const auto& backpack = manager.ItemSaveDataRecord().backpackSaveData.ItemInsSaveDataList;
  ASSERT_EQ(backpack.size(), 2u);
  EXPECT_EQ(backpack[0], game::ItemInsSaveData(ItemNameE::AmmoPack_45ACP, 160));
  EXPECT_EQ(backpack[1], game::ItemInsSaveData(ItemNameE::Medic_SyringeN, 1));
}

TEST_F(PlayerSaveDataManagerTest, ALostStatisticsFileIsRestoredFromItsBackup) {
  PlayerStatsSaveData stats;
  stats.isRookie = false;
  stats.coins = 777;
  folder.Write(std::string(kStats) + ".bak", JsonSaveUtils::ToJsonText(stats));
  PlayerSaveDataManager& manager = Start();
  EXPECT_EQ(manager.SendPlayerCoinCount(), 777);
  EXPECT_EQ(manager.SendPlayerReviveCredit(), 0);  // no second kit
}

TEST_F(PlayerSaveDataManagerTest, ExperienceFlagAndRewardDay) {
  PlayerSaveDataManager& manager = StartWithCoins(0);
  EXPECT_FALSE(GlobalMessageHub::CheckIfPlayerExperienceGame.Invoke());
  GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
  GlobalMessageHub::ChangeGetAdRewardDay.Invoke(123);
  Tick();
  GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
  Tick();
  EXPECT_EQ(writes[kStats], 1);
  EXPECT_TRUE(manager.SendIfPlayerExperienceGame());
  EXPECT_EQ(game::GameEventMessageHub::GetLastDailyAdRewardDay.Invoke(), 123);
  const PlayerStatsSaveData saved = JsonSaveUtils::LoadJson<PlayerStatsSaveData>(kStats);
  EXPECT_TRUE(saved.isExperiencedGame);
  EXPECT_EQ(saved.lastDailyAdRewardGetDay, 123);
}

}  // namespace
