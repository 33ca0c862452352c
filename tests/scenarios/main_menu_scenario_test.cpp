// The main menu's pages, tabs, settings and focus keys, driven by taps on named widgets.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/setting_pages.h"
#include "support/menu_scenario.h"

namespace {

using MainMenuScenario = testing_support::MenuScenario;

TEST_F(MainMenuScenario, TabsSwitchPagesAndTheGunsmithHidesTheBackground) {
  ASSERT_TRUE(PageShown("Page_Map"));
  EXPECT_EQ(TextOf("CoinPanel/Count"), "300");  // the first-run kit
  EXPECT_EQ(TextOf("ReviveCreditPanel/Count"), "1");

  Tap("Tab_Setting");
  EXPECT_TRUE(PageShown("Page_Setting"));
  EXPECT_FALSE(PageShown("Page_Map"));
  Tick(40);
  // The page that left switches its objects off once it has slid away.
  EXPECT_FALSE(FindPath("Page_Map/Content")->activeSelf());
  EXPECT_TRUE(FindPath("Page_Setting/Content")->activeSelf());

  const auto* background =
      engine::GameObject::Find("MenuBackGround")->GetComponent<engine::CanvasGroup>();
  Tap("Tab_GunSmith");
  Tick(20);  // past the 0.3 s fade
  EXPECT_TRUE(PageShown("Page_GunSmith"));
  EXPECT_FLOAT_EQ(background->alpha, 0.f);
  Tap("Tab_ItemStorage");
  Tick(20);
  EXPECT_FLOAT_EQ(background->alpha, 1.f);
  EXPECT_TRUE(PageShown("Page_ItemStorage"));
}

TEST_F(MainMenuScenario, TheMapButtonStartsARaidThatSettlesBackIntoTheMenuWithItsCoins) {
  Tap("MapButton_0");
  RunTransition();
  engine::SceneManager& scenes = m_Engine->sceneManager();
  ASSERT_NE(scenes.GetSceneByName("Level_01"), nullptr);
  EXPECT_EQ(scenes.GetSceneByName("MainMenu"), nullptr);

  // A settled raid pays its bounty and asks for the menu.
  game::GlobalMessageHub::OnPlayerGainCoin.Invoke(450);
  game::GlobalMessageHub::RequestReturn2MainMenu.Invoke();
  RunTransition();
  Tick(60);
  EXPECT_EQ(scenes.GetSceneByName("Level_01"), nullptr);
  ASSERT_NE(scenes.GetSceneByName("MainMenu"), nullptr);
  EXPECT_TRUE(PageShown("Page_Map"));
  EXPECT_EQ(TextOf("CoinPanel/Count"), "750");
}

TEST_F(MainMenuScenario, AVolumeMovedOnTheSettingsPageIsInTheSettingsFileASecondLater) {
  Tap("Tab_Setting");
  Tick(40);
  auto* slider = engine::GameObject::Find("BgmSlider")->GetComponent<engine::Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.f);  // the saved default, 0 dB
  const float width = slider->rectTransform()->rect().width();
  // A tap a quarter of the way in: -80 dB + 25% of the 100 dB range.
  Tap("BgmSlider", {-width * 0.25f, 0.f});
  EXPECT_NEAR(slider->value(), -55.f, 1.f);
  const std::filesystem::path file = m_Saves / "playerSettingSaveData.json";
  Tick(30);
  EXPECT_FALSE(std::filesystem::exists(file));  // written one second after, not at once
  Tick(40);
  ASSERT_TRUE(std::filesystem::exists(file));
  engine::JsonDocument document;
  ASSERT_TRUE(document.Load(file, "settings"));
  EXPECT_NEAR(document.Root().GetFloat("bgmVolume", 99.f), slider->value(), 1e-3f);

  // The toggle switches the sound off through the same path.
  bool heard = true;
  struct Listener {
    static void Heard(bool* out, bool on) { *out = on; }
  };
  game::SettingMessageHub::OnAudioToggleChange.AddListener(
      [&heard](bool on) { Listener::Heard(&heard, on); });
  Tap("AudioToggle");
  EXPECT_FALSE(heard);
  game::SettingMessageHub::OnAudioToggleChange.Clear();
}

TEST_F(MainMenuScenario, TheLookRowsReachTheLookAndTheSettingsFileASecondLater) {
  Tap("Tab_Setting");
  Tick(40);
  EXPECT_EQ(engine::GameObject::Find("MouseHorizontalSlider"), nullptr) << "on a page not shown";
  Tap("SettingTab_Sensitivity");
  auto* horizontal =
      engine::GameObject::Find("MouseHorizontalSlider")->GetComponent<engine::Slider>();
  auto* vertical = engine::GameObject::Find("MouseVerticalSlider")->GetComponent<engine::Slider>();
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  const float width = horizontal->rectTransform()->rect().width();
  Tap("MouseHorizontalSlider", {width * 0.5f, 0.f});  // the far end: the top of the range
  EXPECT_NEAR(horizontal->value(), 1.2f, 0.02f);
  Tap("SettingTab_Control");
  Tap("InvertVerticalToggle");
  Tap("DeadZoneSlider");  // the middle of 0 to 0.5
  Tick(70);
  engine::JsonDocument document;
  ASSERT_TRUE(document.Load(m_Saves / "playerSettingSaveData.json", "settings"));
  const engine::JsonValue root = document.Root();
  EXPECT_NEAR(root.GetFloat("mouseViewHorizontalSensitivity", 0.f), horizontal->value(), 1e-3f);
  EXPECT_NEAR(root.GetFloat("mouseViewVerticalSensitivity", 0.f), 0.4f, 1e-3f);
  EXPECT_TRUE(root.GetBool("invertVertical", false));
  EXPECT_NEAR(root.GetFloat("handleDeadZone", 0.f), 0.25f, 0.02f);

  // A device's sensitivity moves both of its axes, on the page as in the file.
  Tap("SettingTab_Sensitivity");
  EXPECT_FLOAT_EQ(horizontal->value(), root.GetFloat("mouseViewHorizontalSensitivity", 0.f))
      << "a page shown again keeps what it showed";
  auto* screen =
      engine::GameObject::Find("ScreenSensitivitySlider")->GetComponent<engine::Slider>();
  Tap("ScreenSensitivitySlider");
  const auto* screenVertical =
      engine::GameObject::Find("ScreenVerticalSlider")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(screenVertical->value(), screen->value());
  EXPECT_FLOAT_EQ(vertical->value(), 0.4f) << "the mouse keeps its own";
}

TEST_F(MainMenuScenario, KeysMoveTheFocusConfirmAndGoBack) {
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  ASSERT_NE(navigator, nullptr);
  Key("Right");  // the first key shows the focus on the top-left widget: the map tab
  ASSERT_NE(navigator->Focused(), nullptr);
  EXPECT_EQ(navigator->Focused()->name(), "Tab_Map");
  for (int i = 0; i < 3; ++i) Key("Right");
  EXPECT_EQ(navigator->Focused()->name(), "Tab_Setting");
  Key("Return");
  EXPECT_TRUE(PageShown("Page_Setting"));
  Tick(40);
  const auto focused = [navigator] { return navigator->Focused()->name(); };
  // Left along a row of the settings' tabs as far as it goes: the first of them.
  const auto firstSettingTab = [&] {
    ASSERT_EQ(focused().rfind("SettingTab_", 0), 0u) << focused();
    for (int i = 0; i < game::SettingPages::kPageCount && focused() != "SettingTab_Sound"; ++i) {
      Key("Left");
    }
    EXPECT_EQ(focused(), "SettingTab_Sound");
  };
  Key("Down");  // from the menu's tabs down onto the settings' own
  ASSERT_NE(navigator->Focused(), nullptr);
  firstSettingTab();
  Key("Down");
  EXPECT_EQ(focused(), "AudioToggle");
  Key("Down");
  EXPECT_EQ(focused(), "BgmSlider");
  const float before = navigator->Focused()->GetComponent<engine::Slider>()->value();
  Key("Right");
  EXPECT_NEAR(navigator->Focused()->GetComponent<engine::Slider>()->value(), before + 5.f, 1e-3f);
  Key("Down");
  EXPECT_EQ(focused(), "SfxSlider");
  // Up row by row, past the first row to the tabs; Enter opens the one focused.
  Key("Up");
  Key("Up");
  EXPECT_EQ(focused(), "AudioToggle")
      << "a switch narrower than the sliders is still the row above";
  Key("Up");
  firstSettingTab();
  Key("Right");
  EXPECT_EQ(focused(), "SettingTab_Sensitivity");
  Key("Return");
  EXPECT_EQ(engine::GameObject::Find("BgmSlider"), nullptr) << "the sound page left";
  // Left and Right move a slider, so Down from the bottom of a column goes on at the top of
  // the next.
  Key("Down");
  EXPECT_EQ(focused(), "ScreenSensitivitySlider");
  for (int i = 0; i < 3; ++i) Key("Down");
  EXPECT_EQ(focused(), "MouseHorizontalSlider");
  Key("Down");
  EXPECT_EQ(focused(), "HandleSensitivitySlider");
  for (int i = 0; i < 3; ++i) Key("Down");
  EXPECT_EQ(focused(), "MouseVerticalSlider");
  // The shoulder buttons step through the pages.
  Key("rightshoulder", true);
  EXPECT_NE(engine::GameObject::Find("InvertVerticalToggle"), nullptr);
  Key("leftshoulder", true);
  Key("leftshoulder", true);
  EXPECT_NE(engine::GameObject::Find("AudioToggle"), nullptr);
  Key("Escape");
  EXPECT_TRUE(PageShown("Page_Map"));
}

TEST_F(MainMenuScenario, AGamepadMovesTheFocusConfirmsWithAAndGoesBackWithB) {
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  for (const char* button : {"dpright", "dpright", "a"}) Key(button, true);
  EXPECT_EQ(navigator->Focused()->name(), "Tab_ItemStorage");
  EXPECT_TRUE(PageShown("Page_ItemStorage"));
  // B closes an open dialog first, without running its action, and only then leaves the page.
  game::UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke("升级背包", "是否花费", {});
  Key("b", true);
  EXPECT_TRUE(PageShown("Page_ItemStorage"));
  Tick(20);
  Key("b", true);
  EXPECT_TRUE(PageShown("Page_Map"));
}

}  // namespace
