// The menu's daily reward button and panel, with an advert service the test answers and a
// platform that records what analytics hears. No save-data manager: the reward itself is the
// manager's (game_event_manager_test.cpp); here it is only asked for.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/game_platform.h"
#include "game/ui/menu/game_event_panel.h"
#include "game/ui/menu/main_menu_scene.h"
#include "support/widget_tap.h"

namespace {

constexpr int kFramesPerSecond = 60;

// Holds each show request until the test answers it.
class HeldAdvert final : public engine::Component, public game::IAdsInterface {
 public:
  void Init() override {}
  // Reports no video ready, yet the tests still expect a tap to produce a show request, so on this
  // path the request does not hang on readiness.
  bool HasRewardVideo() const override { return false; }
  void LoadRewardVideo(const std::string&, game::AdsCallback) override {}
  void ShowRewardVideo(const std::string&, game::AdsCallback showCb) override {
    requests.push_back(std::move(showCb));
  }
  std::vector<game::AdsCallback> requests;
};

// Writes each event as its name, a space and its properties into a vector the fixture owns. The
// pointer is not owned, so the vector has to outlive the platform; TearDown drops the engine while
// the vector still exists.
class RecordingPlatform final : public game::IGamePlatform {
 public:
  explicit RecordingPlatform(std::vector<std::string>* events) : m_Events(events) {}
  void TrackEvent(std::string_view name, std::string_view properties) override {
    m_Events->push_back(std::string(name) + " " + std::string(properties));
  }

 private:
  std::vector<std::string>* m_Events;
};

// Runs the real menu canvas with a held advert and recorded analytics. Hub listeners note rewards
// and messages in m_Seen, analytics events land in m_Events, and advert requests wait in m_Advert
// until the test calls them with a result.
class DailyRewardPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    engine::GameObject::Create("AnalyticsManager")
        ->AddComponent<game::AnalyticsManager>()
        ->SetPlatform(std::make_shared<RecordingPlatform>(&m_Events));
    engine::GameObject* ads = engine::GameObject::Create("AdsManager");
    // The advert component goes on the same object and ahead of AdsManager. Nothing here passes it
    // over explicitly, so the manager has to find it there.
    m_Advert = ads->AddComponent<HeldAdvert>();
    ads->AddComponent<game::AdsManager>();
    engine::GameObject* menu = engine::GameObject::Create("MainMenuCanvas");
    // Built while inactive and switched on once complete, so the menu comes alive as a whole tree.
    menu->SetActive(false);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(game::MainMenuScene::BuildMenuCanvas(*menu));
    menu->SetActive(true);
    // Set before the listeners below are registered, because they write through this pointer.
    s_Seen = &m_Seen;
    m_Hubs.Listen(game::GameEventMessageHub::OnPlayerGetDailyAdReward, [] { ++s_Seen->rewards; });
    m_Hubs.Listen(game::GlobalMessageHub::ShowTheMessage,
                  [](const game::MessageInfo& info) { s_Seen->messages.push_back(info); });
    TickSeconds(1.f);  // the first page has slid in
  }
  void TearDown() override {
    // Undone in reverse: the listeners go first so nothing is recorded during shutdown, then the
    // input system, which was built on the engine, then the engine itself.
    m_Hubs.Clear();
    m_Input.reset();
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }

  void TickSeconds(float seconds) {
    // One frame is added because the cast drops fractions: 1 second gives 61 ticks and 0.4 seconds
    // gives 25.
    for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond) + 1; ++i) m_Engine->Tick();
  }
  void Tap(std::string_view name) { testing_support::TapWidget(*m_Engine, *m_Input, name); }
  static game::GameEventPanel* Panel() {
    // Find passes over inactive objects, so this relies on the panel's own object staying active.
    // Opening and closing show in its sumRoot instead, which is what the tests check.
    return engine::GameObject::Find("GameEventPanel")->GetComponent<game::GameEventPanel>();
  }
  void OpenPanel() {
    game::UIMessageHub_MainMenu::OpenDailyAdPanel.Invoke();
    TickSeconds(1.f);
    // A fatal assertion in a helper leaves only the helper; the calling test carries on with its
    // next line.
    ASSERT_TRUE(Panel()->sumRoot.Get()->activeSelf());
  }

  // Kept in one struct so a test can clear everything with one assignment while s_Seen goes on
  // pointing at the same object.
  struct Seen {
    int rewards = 0;
    std::vector<game::MessageInfo> messages;
  };
  static inline Seen* s_Seen = nullptr;
  Seen m_Seen;
  std::vector<std::string> m_Events;
  // Not owned: the component belongs to the AdsManager object in the engine's scene.
  HeldAdvert* m_Advert = nullptr;
  game::HubSubscriptions m_Hubs;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
};

TEST_F(DailyRewardPanel, TheButtonShowsWithAPulseOpensThePanelAndHidesAgain) {
  EXPECT_EQ(engine::GameObject::Find("RewardButton"), nullptr) << "hidden at first";
  game::UIMessageHub_MainMenu::ToggleDailyAdRewardBtn.Invoke(true);
  TickSeconds(0.5f);
  const engine::GameObject* icon = engine::GameObject::Find("NotifyIcon");
  ASSERT_NE(icon, nullptr);
  // After half a second the pulse is somewhere along its way, so size and opacity are checked
  // against ranges and not exact values.
  const float scale = icon->transform()->localScale().x;
  EXPECT_GT(scale, 1.2f);
  EXPECT_LT(scale, 1.7f);
  const float alpha = icon->GetComponent<engine::Image>()->color.a;
  EXPECT_GT(alpha, 0.2f);
  EXPECT_LT(alpha, 0.8f);

  Tap("RewardButton");
  TickSeconds(1.f);
  EXPECT_TRUE(Panel()->IsOpen());
  Tap("CloseButton");
  TickSeconds(1.f);
  EXPECT_FALSE(Panel()->sumRoot.Get()->activeSelf());
  EXPECT_TRUE(m_Advert->requests.empty()) << "closing plays no advert";

  game::UIMessageHub_MainMenu::ToggleDailyAdRewardBtn.Invoke(false);
  TickSeconds(0.4f);
  EXPECT_EQ(engine::GameObject::Find("RewardButton"), nullptr);
}

TEST_F(DailyRewardPanel, TheAdvertsAnswerGrantsTheRewardOrSaysItWasNotWatchedAndIsReported) {
  struct Case {
    bool watched;
    int rewards;
    const char* report;
  };
  const Case kCases[] = {
      {true, 1, "#watchAd {\"#success\":true,\"#desc\":\"每日广告\"}"},
      {false, 0, "#watchAd {\"#success\":false,\"#desc\":\"每日广告\"}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.watched ? "watched" : "not watched");
    // Both cases share one menu, so the records are emptied first. Without that, the second case
    // would also count the first one's event and request.
    m_Seen = {};
    m_Events.clear();
    m_Advert->requests.clear();
    OpenPanel();
    Tap("WatchAdButton");
    Tap("WatchAdButton");  // a second tap while the panel leaves asks for no second advert
    ASSERT_EQ(m_Advert->requests.size(), 1u);
    TickSeconds(1.f);
    EXPECT_FALSE(Panel()->sumRoot.Get()->activeSelf());
    // The answer comes after the panel has gone, as it would once an advert ends, so the callback
    // has to work with the panel hidden.
    m_Advert->requests.front()(c.watched, 0);
    EXPECT_EQ(m_Seen.rewards, c.rewards);
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events.front(), c.report);
    if (c.watched) {
      EXPECT_TRUE(m_Seen.messages.empty());
    } else {
      ASSERT_EQ(m_Seen.messages.size(), 1u);
      EXPECT_EQ(m_Seen.messages.front().Content, "广告没看完");
      EXPECT_FLOAT_EQ(m_Seen.messages.front().Duration, 1.f);
    }
  }
}

}  // namespace
