// The daily reward's rules against the real save-data manager, on dates the test chooses.
#include "game/raid/game_event_manager.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/base/calendar.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/save/player_save_data_manager.h"
#include "game/save/save_test_support.h"

namespace {

using game::GameEventManager;
using game::GlobalMessageHub;

constexpr int kFramesPerSecond = 60;

class DailyReward : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Calendar::SetCurrent(&m_Calendar);
    s_Seen = &m_Seen;
    m_Hubs.Listen(game::UIMessageHub_MainMenu::ToggleDailyAdRewardBtn,
                  [](bool shown) { s_Seen->button = shown; });
    m_Hubs.Listen(game::UIMessageHub_MainMenu::OpenDailyAdPanel, [] { ++s_Seen->panelOpened; });
  }
  void TearDown() override {
    m_Hubs.Clear();
    m_Engine.reset();
    engine::Calendar::SetCurrent(nullptr);
  }

  // A session: the save-data manager on the folder's profile and a fresh reward manager.
  void StartSession(bool experienced) {
    m_Engine.reset();
    m_Engine = std::make_unique<engine::Engine>();
    engine::GameObject::Create("PlayerSaveDataManager")
        ->AddComponent<game::PlayerSaveDataManager>();
    engine::GameObject::Create("GameEventManager")->AddComponent<GameEventManager>();
    if (experienced) GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
    m_Seen = {};
  }
  void EnterMenuOn(engine::LocalDate date) {
    m_Calendar.Set(date);
    GlobalMessageHub::OnEnterMainMenu.Invoke();
    Tick(static_cast<int>(GameEventManager::kAutoOpenDelaySeconds * kFramesPerSecond) + 1);
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  static int Coins() { return GlobalMessageHub::GetPlayerCoinCount.Invoke(); }
  static int Credits() { return GlobalMessageHub::GetPlayerReviveCreditCount.Invoke(); }
  static void WatchAdvert() { game::GameEventMessageHub::OnPlayerGetDailyAdReward.Invoke(); }

  struct Seen {
    bool button = false;
    int panelOpened = 0;
  };
  static inline Seen* s_Seen = nullptr;
  Seen m_Seen;
  save_test::TempDataFolder m_Folder;
  engine::FixedCalendar m_Calendar{{2026, 6, 1}};
  game::HubSubscriptions m_Hubs;
  std::unique_ptr<engine::Engine> m_Engine;
};

TEST_F(DailyReward, APlayerWhoNeverFinishedARaidSeesNeitherButtonNorPanel) {
  StartSession(false);
  m_Seen.button = true;
  EnterMenuOn({2026, 6, 1});
  EXPECT_FALSE(m_Seen.button);
  EXPECT_EQ(m_Seen.panelOpened, 0);
}

TEST_F(DailyReward, AFirstDayPaysOnceTheSameDayNotAgainAndTheNextDayAgain) {
  StartSession(true);
  const int coins = Coins(), credits = Credits();
  EnterMenuOn({2026, 6, 1});
  EXPECT_TRUE(m_Seen.button);
  EXPECT_EQ(m_Seen.panelOpened, 1) << "the panel opens by itself 3 s after the menu";
  WatchAdvert();
  EXPECT_EQ(Coins(), coins + GameEventManager::kRewardCoins);
  EXPECT_EQ(Credits(), credits + GameEventManager::kRewardReviveCredits);
  EXPECT_FALSE(m_Seen.button) << "the reward was taken";

  // The same day: no button, and an advert watched anyway pays nothing.
  EnterMenuOn({2026, 6, 1});
  EXPECT_FALSE(m_Seen.button);
  WatchAdvert();
  EXPECT_EQ(Coins(), coins + GameEventManager::kRewardCoins);

  // The next day in the same session: the button, but the panel opened by itself once only.
  EnterMenuOn({2026, 6, 2});
  EXPECT_TRUE(m_Seen.button);
  EXPECT_EQ(m_Seen.panelOpened, 1);
  WatchAdvert();
  EXPECT_EQ(Coins(), coins + 2 * GameEventManager::kRewardCoins);
  EXPECT_EQ(Credits(), credits + 2 * GameEventManager::kRewardReviveCredits);
}

// The day of the year was once compared by size: after a reward on 31 December (or on a day a
// wrong clock showed) the reward stayed away until that day number came round again.
TEST_F(DailyReward, TheRewardComesBackAcrossTheYearsTurnAndAfterAClockSetBack) {
  struct Case {
    const char* name;
    engine::LocalDate rewarded, later;
  };
  const Case kCases[] = {
      {"31 December, then 1 January", {2026, 12, 31}, {2027, 1, 1}},
      {"a leap year's 31 December, then 1 January", {2028, 12, 31}, {2029, 1, 1}},
      {"a clock a month ahead, then set right", {2026, 7, 15}, {2026, 6, 16}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_Engine.reset();  // its last writes land before the folder is emptied
    m_Folder.Clear();
    StartSession(true);
    EnterMenuOn(c.rewarded);
    WatchAdvert();
    const int coins = Coins();
    ASSERT_FALSE(m_Seen.button);
    EnterMenuOn(c.later);
    EXPECT_TRUE(m_Seen.button);
    WatchAdvert();
    EXPECT_EQ(Coins(), coins + GameEventManager::kRewardCoins);
  }
}

}  // namespace
