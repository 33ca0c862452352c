// The settings panel's pages, built alone on a canvas and driven by taps.
#include "game/ui/menu/setting_panel.h"

#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/setting_pages.h"
#include "support/ui_taps.h"

namespace {

// The record the panel reads. It lives at namespace scope because the hub answer below captures
// nothing and hands out its address; a test changes the fields here and then has the panel
// refresh.
game::PlayerSettingSaveData g_Settings;

// Builds one settings panel on a bare canvas whose event system is there for the taps. The saved
// record comes from a hub answer instead of a save manager, so a test decides what the panel is
// told.
class SettingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    // The record is blanked and the answer installed before the panel is built, so a query made
    // during the build or the first tick already finds default values.
    g_Settings = {};
    // Without the cast the lambda's return type would be deduced as a pointer to a non-const
    // record.
    m_Hubs.Answer(game::GlobalMessageHub::RequestSettingSaveData,
                  [] { return static_cast<const game::PlayerSettingSaveData*>(&g_Settings); });
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::EventSystem>();
    m_Panel = game::SettingPanel::Build(*canvas->transform(), 110.f);
    m_Engine->Tick();
  }
  void TearDown() override {
    // The hubs are static and outlast the fixture, so its answer is withdrawn before the engine
    // goes.
    m_Hubs.Clear();
    m_Input.reset();
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }
  void Tap(std::string_view name) { testing_support::TapWidget(*m_Input, *m_Engine, name); }
  game::SettingPages& Pages() { return *m_Panel->pageView.Get(); }

  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
  game::HubSubscriptions m_Hubs;
  game::SettingPanel* m_Panel = nullptr;
};

struct Placement {
  const char* control;
  const char* tab;
};
// The table serves both as the list of tabs to tap and as the expected result, so each of its 19
// rows is checked against all 19. A control added to the panel needs a row here, or nothing checks
// where it appears.
constexpr Placement kPlacements[] = {
    {"AudioToggle", "SettingTab_Sound"},
    {"BgmSlider", "SettingTab_Sound"},
    {"SfxSlider", "SettingTab_Sound"},
    {"ScreenSensitivitySlider", "SettingTab_Sensitivity"},
    {"ScreenHorizontalSlider", "SettingTab_Sensitivity"},
    {"ScreenVerticalSlider", "SettingTab_Sensitivity"},
    {"HandleSensitivitySlider", "SettingTab_Sensitivity"},
    {"HandleHorizontalSlider", "SettingTab_Sensitivity"},
    {"HandleVerticalSlider", "SettingTab_Sensitivity"},
    {"MouseHorizontalSlider", "SettingTab_Sensitivity"},
    {"MouseVerticalSlider", "SettingTab_Sensitivity"},
    {"InvertVerticalToggle", "SettingTab_Control"},
    {"DeadZoneSlider", "SettingTab_Control"},
    {"AimAssistSlider", "SettingTab_Control"},
    {"GamepadRumbleToggle", "SettingTab_Control"},
    {"FieldOfViewSlider", "SettingTab_Display"},
    {"ScreenShakeSlider", "SettingTab_Display"},
    {"ViewKickSlider", "SettingTab_Display"},
    {"FrameRateToggle", "SettingTab_Display"},
};

TEST_F(SettingPanelTest, EachTabShowsItsOwnControlsAndHidesTheRest) {
  for (const Placement& shown : kPlacements) {
    SCOPED_TRACE(shown.control);
    // Rows that share a tab tap it again while its page is already showing, so a repeated tap must
    // leave the page as it is.
    Tap(shown.tab);
    for (const Placement& other : kPlacements) {
      // Comparing through string_view compares the text; two const char pointers would be compared
      // by address.
      const bool samePage = std::string_view(other.tab) == shown.tab;
      // Find returns null for a control on a hidden page, so being found by name stands for being
      // shown.
      EXPECT_EQ(engine::GameObject::Find(other.control) != nullptr, samePage) << other.control;
    }
  }
}

TEST_F(SettingPanelTest, ControlsOnAHiddenPageStillShowTheSavedRecord) {
  // The two sliders checked below sit on the sensitivity and control pages. If one of those were
  // open, the test would say nothing about hidden pages.
  ASSERT_EQ(Pages().ShownPage(), game::SettingPage::Sound);
  g_Settings.mouseViewVerticalSensitivity = 0.9f;
  g_Settings.aimAssistStrength = 0.6f;
  // Writing to the record raises no event, so the refresh is asked for by hand.
  m_Panel->ForceRefreshContent();
  // Read through the panel's handles, because a lookup by name does not reach a hidden control.
  EXPECT_FLOAT_EQ(m_Panel->mouseVerticalSlider.Get()->value(), 0.9f);
  EXPECT_FLOAT_EQ(m_Panel->aimAssistSlider.Get()->value(), 0.6f);
}

TEST_F(SettingPanelTest, APageGetsItsTabWithItsFirstRowAndTheTabsStayCentred) {
  // Every page of the panel has rows by now, so bare pages of the same size stand in for it.
  const glm::vec2 size = m_Panel->GetComponent<engine::RectTransform>()->sizeDelta();
  engine::Transform& canvas = *m_Panel->transform()->parent();
  engine::GameObject::Destroy(m_Panel->gameObject());
  // A tick for the removal to finish before a second panel with the same widget names is built, as
  // lookups and taps go by name.
  m_Engine->Tick();
  engine::RectTransform* rect =
      game::MenuRect("SettingPanel", canvas, glm::vec2(0.5f), {0.f, 0.f}, size);
  game::SettingPages& pages = *game::SettingPages::Build(*rect);
  pages.AddToggleRow(game::SettingPage::Sound, "声音", "AudioToggle");
  EXPECT_EQ(engine::GameObject::Find("SettingTab_Other"), nullptr) << "nothing on it yet";
  int pressed = 0;
  engine::Button* button =
      pages.AddButtonRow(game::SettingPage::Other, "触屏布局", "LayoutEditorButton", "编辑");
  ASSERT_NE(button, nullptr);
  button->onClick.AddListener([&pressed] { ++pressed; });
  ASSERT_NE(engine::GameObject::Find("SettingTab_Other"), nullptr);
  const float first = testing_support::WidgetCentre("SettingTab_Sound").x;
  const float last = testing_support::WidgetCentre("SettingTab_Other").x;
  const float middle = testing_support::WidgetCentre("SettingPanel").x;
  // With tabs centred as a group, the first and last centres lie equally far from the panel's
  // middle. If that were at 960, tabs at 800 and 1120 would add up to 1920, twice 960.
  EXPECT_NEAR(first + last, 2.f * middle, 1.f);

  // The button is on a page that is not showing yet, so its tab has to be tapped first.
  Tap("SettingTab_Other");
  Tap("LayoutEditorButton");
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(engine::GameObject::Find("AudioToggle"), nullptr);
}

}  // namespace
