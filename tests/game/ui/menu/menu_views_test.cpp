// The menu's views without the rest of the game: no save-data manager answers, so every query
// a view asks comes back empty.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/global_message_canvas_main_menu.h"
#include "game/ui/menu/main_menu_scene.h"
#include "game/ui/menu/op_confirm_panel_mainmenu.h"
#include "game/ui/menu/tab_toggle_group_main_menu.h"
#include "support/ui_taps.h"

namespace {

// Each test gets its own engine and input system. A test builds the menu, drives it by taps or by
// raising hub events, moves time on with Tick and then reads the widgets back. Nothing moves
// between ticks, so a value read straight after an event shows what the handler did at once.
class MenuViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen mapping is reached through static calls and so outlasts a test. It is reset here
    // and again in TearDown, so no test starts from another's mapping.
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
  }
  void TearDown() override {
    // The input system was built on a reference to the engine, so it has to go first.
    m_Input.reset();
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }

  engine::GameObject* BuildMenu() {
    engine::GameObject* root = engine::GameObject::Create("MainMenuCanvas");
    // The canvas is filled while its root is inactive and then switched on in one go, so no part
    // of it is active while the tree is half built.
    root->SetActive(false);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(game::MainMenuScene::BuildMenuCanvas(*root));
    root->SetActive(true);
    Tick(60);  // the first page has slid in
    return root;
  }
  // One tick stands for a sixtieth of a second in these tests: 18 ticks are 0.3 s, and the 60 in
  // BuildMenu are a full second.
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  void Tap(std::string_view name) { testing_support::TapWidget(*m_Input, *m_Engine, name); }

  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
};

// A global, because the actions below are plain functions with no state of their own. The test
// sets it back to zero before each case.
int g_Confirmed = 0;
void CountConfirm() {
  ++g_Confirmed;
}
// Counts itself and then, still inside the first confirm, opens the panel again with CountConfirm
// as the new action. Two taps on confirm therefore give 1 + 1 = 2, provided the panel has let go
// of the first action before it runs it.
void ReopenWithCount() {
  ++g_Confirmed;
  game::UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke("B", "second", &CountConfirm);
}

TEST_F(MenuViews, AConfirmationRunsItsActionOncePerOpeningHoweverOftenConfirmIsTapped) {
  BuildMenu();
  const auto* panel = engine::GameObject::Find("OpConfirmPanel_Mainmenu")
                          ->GetComponent<game::OpConfirmPanel_Mainmenu>();
  // The object whose own active flag tells whether the panel is showing. It is read in each case
  // once after the opening and once after the hide.
  const engine::GameObject* root = panel->panelRoot.Get();
  struct Case {
    const char* name;
    game::Delegate<void()> action;
    std::vector<const char*> taps;
    int expected;
    bool openAfter;
  };
  // In the first case the second tap finds the question already answered, so the count stays at 1.
  // In the second the cancel drops the action, so a confirm during the fade leaves 0. In the third
  // each tap answers a different question.
  const Case kCases[] = {
      {"double tap on confirm", &CountConfirm, {"ConfirmButton", "ConfirmButton"}, 1, false},
      {"cancel, then confirm while it fades",
       &CountConfirm,
       {"CancelButton", "ConfirmButton"},
       0,
       false},
      // An action that asks a second question: each answer runs once.
      {"a confirm that reopens", &ReopenWithCount, {"ConfirmButton", "ConfirmButton"}, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_Confirmed = 0;
    game::UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke("升级背包", "是否花费", c.action);
    // A third of a second for the panel to open before it is tapped.
    Tick(20);
    ASSERT_TRUE(root->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("Title")->GetComponent<engine::Text>()->text(), "升级背包");
    // No ticks are added here between the taps, so the second one comes before the hide has had
    // its 20 ticks.
    for (const char* tap : c.taps) Tap(tap);
    EXPECT_EQ(g_Confirmed, c.expected);
    Tick(20);  // past the hide
    EXPECT_EQ(root->activeSelf(), c.openAfter);
  }
  // Two presses reaching the panel in one frame (a tap and Enter) before anything fades.
  g_Confirmed = 0;
  game::UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke("升级背包", "是否花费", &CountConfirm);
  auto* open = engine::GameObject::Find("OpConfirmPanel_Mainmenu")
                   ->GetComponent<game::OpConfirmPanel_Mainmenu>();
  open->OnConfirmBtnPressed();
  open->OnConfirmBtnPressed();
  EXPECT_EQ(g_Confirmed, 1);
}

TEST_F(MenuViews, WithoutASaveManagerTheCountersShowZeroAndTheSettingsKeepTheirControls) {
  BuildMenu();
  const engine::Transform* coins = engine::GameObject::Find("CoinPanel")->transform();
  EXPECT_EQ(coins->Find("Count")->gameObject()->GetComponent<engine::Text>()->text(), "0");
  Tap("Tab_Setting");
  Tick(40);
  // No settings record: the page opens with its controls as built, and a change still goes out.
  const auto* slider = engine::GameObject::Find("SfxSlider")->GetComponent<engine::Slider>();
  // The range belongs to the slider as it was built, so it has to be right even when no record
  // answers.
  EXPECT_FLOAT_EQ(slider->minValue(), -80.f);
  EXPECT_FLOAT_EQ(slider->maxValue(), 20.f);
  EXPECT_TRUE(engine::GameObject::Find("AudioToggle")->activeInHierarchy());
}

TEST_F(MenuViews, ACountChangeFloatsBesideTheCounterWhileTheTotalRollsToItsNewValue) {
  BuildMenu();
  const engine::Transform* coins = engine::GameObject::Find("CoinPanel")->transform();
  const auto* change = coins->Find("Change")->gameObject()->GetComponent<engine::Text>();
  const auto* total = coins->Find("Count")->gameObject()->GetComponent<engine::Text>();
  struct Case {
    int change, total;
    const char* shown;
  };
  // The cases run on from each other, because each total is where the next roll starts: 0 + 300 =
  // 300, 300 - 300 = 0, 0 + 1500 = 1500. Reordering them changes what is rolled.
  constexpr Case kCases[] = {{300, 300, "+300"}, {-300, 0, "-300"}, {1500, 1500, "+1500"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    game::UIMessageHub_MainMenu::OnCoinCountChange.Invoke(c.change, c.total);
    // Read before any tick, so the handler itself must set the text, with a plus sign for a gain.
    EXPECT_EQ(change->text(), c.shown);
    Tick(18);  // 0.3 s: faded in
    EXPECT_NEAR(change->color.a, 1.f, 0.05f);
    Tick(60);  // 1.3 s: rolling, not settled
    // Only the number of characters is compared, as the exact figure in mid-roll is not pinned
    // down. On the way to 1500 the counter must have reached four digits by now, and on the way
    // from 300 to 0 it must be down to one.
    EXPECT_EQ(total->text().size(), std::to_string(c.total).size());
    // 18 + 60 + 30 = 108 ticks, or 1.8 s after the event.
    Tick(30);  // past 1.5 s: settled, and the change has floated away
    EXPECT_EQ(total->text(), std::to_string(c.total));
    EXPECT_NEAR(change->color.a, 0.f, 1e-3f);
  }
}

TEST_F(MenuViews, TheCurrentTabIgnoresItsOwnPress) {
  BuildMenu();
  int swaps = 0;
  struct Count {
    static void Swap(int* n, game::ContentTabE) { ++*n; }
  };
  // The listener holds a reference to the local counter while the hub event is static, so it has
  // to be removed before the test returns.
  game::UIMessageHub_MainMenu::OnTabContentSwapped.AddListener(
      [&swaps](game::ContentTabE tab) { Count::Swap(&swaps, tab); });
  // The map page is the one the menu opens on, so pressing its tab must swap nothing.
  Tap("Tab_Map");
  EXPECT_EQ(swaps, 0);
  Tap("Tab_ItemStorage");
  EXPECT_EQ(swaps, 1);
  game::UIMessageHub_MainMenu::OnTabContentSwapped.Clear();
}

TEST_F(MenuViews, AToggleGroupEnabledAgainReturnsToItsDefaultButton) {
  engine::GameObject* root = engine::GameObject::Create("Group");
  // Kept inactive until all three buttons have been added, so that the group is first enabled with
  // its full set.
  root->SetActive(false);
  root->AddComponent<engine::RectTransform>();
  auto* group = root->AddComponent<game::TabToggleGroup_MainMenu>();
  std::vector<game::TabToggleButton_MainMenu*> buttons;
  for (const char* name : {"A", "B", "C"}) {
    engine::GameObject* object = engine::GameObject::Create(name, root->transform());
    object->AddComponent<engine::RectTransform>();
    buttons.push_back(object->AddComponent<game::TabToggleButton_MainMenu>());
    group->Add(buttons.back(), nullptr);
  }
  root->SetActive(true);
  // The first button added is the default one.
  EXPECT_TRUE(buttons[0]->ActiveFlag());
  engine::PointerEventData press;
  // The handler is called directly with a blank event, so neither a pointer position nor the
  // layout plays a part.
  buttons[2]->OnPointerDown(press);
  EXPECT_FALSE(buttons[0]->ActiveFlag());
  EXPECT_TRUE(buttons[2]->ActiveFlag());
  // Off and on again with no tick between, so the return to the default button must happen in the
  // activation itself and not in a later frame.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(buttons[0]->ActiveFlag());
  EXPECT_FALSE(buttons[2]->ActiveFlag());
}

TEST_F(MenuViews, AnOpenItemPopUpIsClosedByATapBesideIt) {
  BuildMenu();
  int hidden = 0;
  struct Count {
    static void Hide(int* n) { ++*n; }
  };
  game::UIMessageHub_MainMenu::HideGridInfo.AddListener([&hidden] { Count::Hide(&hidden); });
  // Closed, the layer lets taps through to the page: the map button under it.
  int loads = 0;
  struct Load {
    static void Count(int* n, int) { ++*n; }
  };
  game::GlobalMessageHub::RequestLoadLevel.AddListener([&loads](int i) { Load::Count(&loads, i); });
  Tap("MapButton_0");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(hidden, 0);
  // No grid is passed, since the test needs only the pop-up's layer to be open, not an item in it.
  game::UIMessageHub_MainMenu::ShowGridInfo.Invoke(game::InventoryTypeE::WareHouse, nullptr);
  // The same tap as before now lands on the layer: the load count stays at 1 and the hide event is
  // raised once.
  Tap("MapButton_0");
  EXPECT_EQ(loads, 1);  // caught by the layer
  EXPECT_EQ(hidden, 1);
  Tap("MapButton_0");
  EXPECT_EQ(loads, 2);  // the layer stopped blocking
  // Both listeners refer to local counters, so they are taken off the static hubs before those
  // counters go out of scope.
  game::UIMessageHub_MainMenu::HideGridInfo.Clear();
  game::GlobalMessageHub::RequestLoadLevel.Clear();
}

// Adds the message canvas alone, without the menu. Messages are sent through the global hub, and
// the tests read the line's text and alpha from the component's handles.
class MessageLine : public MenuViews {
 protected:
  void SetUp() override {
    // The base comes first, because the canvas needs a running engine to be created in.
    MenuViews::SetUp();
    engine::GameObject* root = game::MainMenuScene::BuildMessageCanvas();
    line = root->GetComponent<game::GlobalMessageCanvas_MainMenu>();
  }
  float Alpha() const { return line->messageCanG.Get()->alpha; }
  std::string Shown() const { return line->messageText.Get()->text(); }
  game::GlobalMessageCanvas_MainMenu* line = nullptr;
};

// The checks fall at ticks 13, 71 and 85. The message lasts 1 s, yet it is still at full alpha at
// 1.183 s, so the fade-in is not taken out of its duration. By 1.417 s the fade-out must be over
// as well.
TEST_F(MessageLine, AMessageIsFullyVisibleForItsDurationAndThenGone) {
  game::GlobalMessageHub::ShowTheMessage.Invoke(game::MessageInfo("硬币不足", 1.f));
  EXPECT_EQ(Shown(), "硬币不足");
  Tick(13);  // 0.217 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  Tick(58);  // 1.183 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  EXPECT_TRUE(line->IsShowingMessage());
  Tick(14);  // 1.417 s
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_FALSE(line->IsShowingMessage());
}

// The messages go out at ticks 0, 2 and 4. A push-out of 0.1 s is 6 ticks, so the third arrives
// while the first is still being pushed out by the second. At tick 12 the line must show the
// third; whether the second was ever seen is not checked.
TEST_F(MessageLine, OfThreeQuickMessagesTheFirstIsPushedOutAndTheLastDropsIn) {
  game::GlobalMessageHub::ShowTheMessage.Invoke(game::MessageInfo("一", 1.f));
  Tick(2);
  game::GlobalMessageHub::ShowTheMessage.Invoke(game::MessageInfo("二", 1.f));
  Tick(2);
  game::GlobalMessageHub::ShowTheMessage.Invoke(game::MessageInfo("三", 1.f));
  Tick(8);  // the 0.1 s push-out is over
  EXPECT_EQ(Shown(), "三");
  // A third of a second more for the last message to drop in and reach full alpha.
  Tick(20);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
}

}  // namespace
