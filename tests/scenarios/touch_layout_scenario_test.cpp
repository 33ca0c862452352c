// The touch layout editor as a player meets it from the menu: drag, pinch, flip, reset, save
// and cancel, then the next start of the game and its raid.
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/input/screen_mapping.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/raid/player_controls_layout.h"
#include "game/raid/raid_still.h"
#include "game/ui/layout/touch_layout_editor.h"
#include "support/log_capture.h"
#include "support/menu_scenario.h"

namespace {

using game::PlayerControlsLayout;
using game::TouchLayoutEditor;

// Where the shipped layout puts the controls on the 1920 x 1080 screen the tests run on.
constexpr glm::vec2 kJump{1800.f, 160.f};
constexpr glm::vec2 kReload{1300.f, 110.f};
constexpr float kJumpDiameter = 130.f;
constexpr float kReloadDiameter = 120.f;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TouchLayoutScenario : public testing_support::MenuScenario {
 protected:
  /// The editor as the settings open it: the settings tab, its 其他 page, the button.
  TouchLayoutEditor* OpenEditor() {
    Tap("Tab_Setting");
    Tick(40);
    Tap("SettingTab_Other");
    Tap("LayoutEditorButton");
    Tick(2);
    return TouchLayoutEditor::Current();
  }
  /// A new start of the game on the same saves, back at the menu.
  void Restart() {
    m_Input.reset();
    m_Engine.reset();
    engine::Layers::ResetToBuiltIns();
    StartGame();
  }
  void StartRaid() {
    Tap("Tab_Map");
    Tick(40);
    Tap("MapButton_0");
    RunTransition();
    Tick(2);
  }
  static std::string SelectedName(const TouchLayoutEditor& editor) {
    if (editor.selected() < 0) return "<none>";
    return editor.edited().controls[static_cast<std::size_t>(editor.selected())].name;
  }
  static glm::vec2 SizeOf(std::string_view name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    if (object == nullptr) return glm::vec2(-1.f);
    return object->GetComponent<engine::RectTransform>()->rect().size();
  }
};

TEST_F(TouchLayoutScenario, AMovedAndPinchedControlIsWhereItWasLeftInTheRaidAfterARestart) {
  TouchLayoutEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_NEAR(glm::distance(CentreOf("Layout_ReloadButton"), kReload), 0.f, 0.5f);

  // A finger drags the reload button up and left; the stand-in follows it.
  const glm::vec2 moved = kReload + glm::vec2(-400.f, 390.f);
  Drag(kReload, moved);
  EXPECT_NEAR(glm::distance(CentreOf("Layout_ReloadButton"), moved), 0.f, 1.f);
  EXPECT_EQ(SelectedName(*editor), "ReloadButton");

  // A second finger pinches it larger: the fingers twice as far apart as they started.
  QueuePointer(engine::PointerPhase::Down, moved, 0);
  Tick(1);
  QueuePointer(engine::PointerPhase::Down, moved + glm::vec2(100.f, 0.f), 1);
  Tick(1);
  for (int step = 1; step <= 5; ++step) {
    QueuePointer(engine::PointerPhase::Move, moved + glm::vec2(100.f + 20.f * step, 0.f), 1);
    Tick(1);
  }
  QueuePointer(engine::PointerPhase::Up, moved + glm::vec2(200.f, 0.f), 1);
  QueuePointer(engine::PointerPhase::Up, moved, 0);
  Tick(1);
  EXPECT_NEAR(SizeOf("Layout_ReloadButton").x, kReloadDiameter * 2.f, 1.f);
  EXPECT_NEAR(glm::distance(CentreOf("Layout_ReloadButton"), moved), 0.f, 1.f)
      << "pinching moves nothing";

  // The size slider sets the chosen control's size too.
  Tap("Layout_JumpButton");
  EXPECT_EQ(SelectedName(*editor), "JumpButton");
  auto* slider = engine::GameObject::Find("LayoutScaleSlider")->GetComponent<engine::Slider>();
  const float width = slider->rectTransform()->rect().width();
  Tap("LayoutScaleSlider", {-width * 0.5f, 0.f});  // the low end: half size
  EXPECT_NEAR(SizeOf("Layout_JumpButton").x, kJumpDiameter * PlayerControlsLayout::kMinScale, 1.f);
  EXPECT_NEAR(glm::distance(CentreOf("Layout_JumpButton"), kJump), 0.f, 1.f);

  Tap("LayoutSaveButton");
  Tick(2);
  EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
  EXPECT_EQ(engine::GameObject::Find(TouchLayoutEditor::kRootName), nullptr);
  ASSERT_TRUE(std::filesystem::exists(m_Saves / PlayerControlsLayout::kFileName));

  Restart();
  StartRaid();
  ASSERT_NE(engine::GameObject::Find("ReloadButton"), nullptr);
  EXPECT_NEAR(glm::distance(CentreOf("ReloadButton"), moved), 0.f, 1.f);
  EXPECT_NEAR(SizeOf("ReloadButton").x, kReloadDiameter * 2.f, 1.f);
  EXPECT_NEAR(SizeOf("JumpButton").x, kJumpDiameter * 0.5f, 1.f);
  EXPECT_NEAR(glm::distance(CentreOf("JumpButton"), kJump), 0.f, 1.f);
}

TEST_F(TouchLayoutScenario, ALeftHandedFlipMirrorsEveryControlInTheEditorAndTheRaid) {
  OpenEditor();
  const char* controls[] = {"Layout_MoveStick", "Layout_FireStick", "Layout_FireButton",
                            "Layout_JumpButton", "Layout_CrouchButton", "Layout_AimButton",
                            "Layout_ReloadButton", "Layout_BackpackButton"};
  std::vector<glm::vec2> before;
  for (const char* name : controls) before.push_back(CentreOf(name));
  Tap("LayoutLeftHandedToggle");
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const glm::vec2 after = CentreOf(controls[i]);
    EXPECT_NEAR(after.x, 1920.f - before[i].x, 0.5f) << controls[i];
    if (std::string_view(controls[i]) == "Layout_BackpackButton") continue;
    EXPECT_NEAR(after.y, before[i].y, 0.5f) << controls[i];
  }
  // The backpack button, flipped into the top-left corner, steps down off the pause button.
  const auto bag = engine::GameObject::Find("Layout_BackpackButton")
                       ->GetComponent<engine::RectTransform>()
                       ->GetWorldCorners();
  const auto pause =
      engine::GameObject::Find("PauseMarker")->GetComponent<engine::RectTransform>()->GetWorldCorners();
  EXPECT_LE(bag[2].y, pause[0].y + 0.5f);
  Tap("LayoutSaveButton");
  Tick(2);

  StartRaid();
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const std::string raidName = std::string(controls[i]).substr(std::string("Layout_").size());
    const engine::GameObject* control = engine::GameObject::Find(raidName);
    ASSERT_NE(control, nullptr) << raidName;
    if (raidName == "MoveStick") continue;  // the stick's area is its stretch of screen
    EXPECT_NEAR(CentreOf(control).x, 1920.f - before[i].x, 0.5f) << raidName;
  }
  // The move stick's stretch changes sides with its base, and the look pad takes the rest.
  const auto* move = engine::GameObject::Find("MoveStick")->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(move->GetWorldCorners()[2].x, 1920.f, 0.5f);
  const auto* look = engine::GameObject::Find("ViewPad")->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(look->GetWorldCorners()[0].x, 0.f, 0.5f);
}

TEST_F(TouchLayoutScenario, TheEditorShowsTheLevelFromWhereThePlayerEntersAndGivesTheViewBack) {
  Tap("Tab_Setting");
  Tick(40);
  const engine::RenderSettings lookBefore = engine::RenderSettings::Current();
  const auto* menu = engine::GameObject::Find("MainMenuCanvas")->GetComponent<engine::Canvas>();
  ASSERT_NE(menu, nullptr);
  OpenEditor();
  const engine::Camera* view = engine::Camera::main();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->GetComponentInParent<game::RaidStill>(), nullptr);
  // The level's entry point, at the height of the player's eyes, facing as the player will.
  EXPECT_NEAR(glm::distance(view->transform()->position(), glm::vec3(8.f, 1.6f, 8.f)), 0.f, 1e-3f);
  EXPECT_NEAR(view->transform()->eulerAngles().y, 45.f, 1e-2f);
  EXPECT_EQ(engine::RenderSettings::Current().clearColor, engine::RenderSettings{}.clearColor);
  // The menu's canvas rests beneath, so the still shows through.
  EXPECT_FALSE(menu->enabled());

  Key("Escape");
  Tick(2);
  EXPECT_EQ(engine::GameObject::Find("RaidStill"), nullptr);
  EXPECT_TRUE(menu->enabled());
  EXPECT_EQ(engine::RenderSettings::Current().clearColor, lookBefore.clearColor);
  EXPECT_EQ(engine::RenderSettings::Current().fog, lookBefore.fog);
}

TEST_F(TouchLayoutScenario, WithoutItsLevelTheEditorPaintsAStandInForTheStill) {
  testing_support::LogCapture log;
  game::RaidStill::Configure(m_Saves / "no_such_level.json", 1.6f);
  OpenEditor();
  ASSERT_NE(TouchLayoutEditor::Current(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("RaidStill"), nullptr);
  const auto* backdrop =
      engine::GameObject::Find("LayoutBackdrop")->GetComponent<engine::Image>();
  EXPECT_EQ(backdrop->color.a, 1.f) << "an opaque painting, not a window onto the 3-D view";
  EXPECT_NE(FindPath("LayoutBackdrop/Ground"), nullptr);
  // The controls work as over the still.
  Drag(kReload, kReload + glm::vec2(-400.f, 300.f));
  EXPECT_GT(glm::distance(CentreOf("Layout_ReloadButton"), kReload), 100.f);
}

TEST_F(TouchLayoutScenario, ResetBringsBackTheShippedLayoutAndCancelKeepsTheSavedOne) {
  OpenEditor();
  Drag(kReload, kReload + glm::vec2(-400.f, 300.f));
  ASSERT_GT(glm::distance(CentreOf("Layout_ReloadButton"), kReload), 100.f);
  Tap("LayoutLeftHandedToggle");
  Tap("LayoutResetButton");
  EXPECT_NEAR(glm::distance(CentreOf("Layout_ReloadButton"), kReload), 0.f, 0.5f);
  EXPECT_FALSE(TouchLayoutEditor::Current()->edited().leftHanded);
  EXPECT_EQ(TouchLayoutEditor::Current()->status(), "已恢复默认布局");

  // Cancel leaves no file, with keys as with the button.
  Drag(kReload, kReload + glm::vec2(-400.f, 300.f));
  Tap("LayoutCancelButton");
  Tick(2);
  EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_Saves / PlayerControlsLayout::kFileName));
  OpenEditor();
  EXPECT_NEAR(glm::distance(CentreOf("Layout_ReloadButton"), kReload), 0.f, 0.5f);
  Drag(kReload, kReload + glm::vec2(-400.f, 300.f));
  Key("b", true);
  Tick(1);
  EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_Saves / PlayerControlsLayout::kFileName));
}

TEST_F(TouchLayoutScenario, KeysAndAGamepadChooseMoveResizeAndSaveAControl) {
  TouchLayoutEditor* editor = OpenEditor();
  // Tab or a shoulder button walks the controls that can move, and only that: the settings'
  // pages beneath keep the one shown.
  ASSERT_EQ(SelectedName(*editor), "MoveStick");
  Key("rightshoulder", true);
  EXPECT_EQ(SelectedName(*editor), "FireStick");
  for (int i = 0; i < 10 && SelectedName(*editor) != "ReloadButton"; ++i) Key("Tab");
  ASSERT_EQ(SelectedName(*editor), "ReloadButton");
  Key("Left", false, 30);  // half a second at 600 units a second
  Key("dpup", true, 30);
  Key("y", true, 30);
  const glm::vec2 centre = CentreOf("Layout_ReloadButton");
  EXPECT_NEAR(centre.x, kReload.x - 300.f, 15.f);
  EXPECT_NEAR(centre.y, kReload.y + 300.f, 15.f);
  EXPECT_GT(SizeOf("Layout_ReloadButton").x, kReloadDiameter * 1.2f);
  Key("a", true);
  Tick(2);
  EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
  const auto read = PlayerControlsLayout::Load(PlayerControlsLayout::Shipped());
  ASSERT_TRUE(read.custom);
  EXPECT_NEAR(read.layout.Find("ReloadButton")->center.x, centre.x, 0.5f);
  EXPECT_GT(read.layout.Find("ReloadButton")->scale, 1.2f);
  // The menu's own keys work again once the editor has closed.
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  ASSERT_NE(navigator, nullptr);
  EXPECT_TRUE(navigator->enabled());
  EXPECT_NE(engine::GameObject::Find("LayoutEditorButton"), nullptr) << "the 其他 page still shows";
}

TEST_F(TouchLayoutScenario, OnANotchedPhoneTheEditorShowsEachControlWhereTheRaidPutsIt) {
  // A 20:9 phone of 400 dots per inch with a notch on each side: the controls keep their
  // size in millimetres and stay inside the safe area, in the editor as in the raid.
  engine::ScreenMapping::SetPixelSize({2400.f, 1080.f});
  engine::ScreenMapping::SetSafeAreaInsets({130.f, 0.f, 130.f, 40.f});
  engine::ScreenMapping::SetDensity(400.f);
  engine::ScreenMapping::SetTouchScreen(true);
  Tick(2);
  OpenEditor();
  const glm::vec2 reload = CentreOf("Layout_ReloadButton");
  Drag(reload, reload + glm::vec2(-250.f, 200.f));
  Tap("LayoutLeftHandedToggle");
  const std::pair<const char*, const char*> controls[] = {
      {"Layout_MoveStick", "MoveStick/Base"},   {"Layout_FireStick", "FireStick"},
      {"Layout_FireButton", "FireButton"},      {"Layout_JumpButton", "JumpButton"},
      {"Layout_CrouchButton", "CrouchButton"},  {"Layout_AimButton", "AimButton"},
      {"Layout_ReloadButton", "ReloadButton"},  {"Layout_BackpackButton", "BackpackButton"}};
  std::vector<std::array<glm::vec3, 4>> shown;
  for (const auto& [standIn, raid] : controls) {
    shown.push_back(FindPath(standIn)->GetComponent<engine::RectTransform>()->GetWorldCorners());
  }
  Tap("LayoutSaveButton");
  Tick(2);

  StartRaid();
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const engine::GameObject* control = FindPath(controls[i].second);
    ASSERT_NE(control, nullptr) << controls[i].second;
    const auto corners = control->GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(glm::distance(corners[0], shown[i][0]), 0.f, 1.f) << controls[i].second;
    EXPECT_NEAR(glm::distance(corners[2], shown[i][2]), 0.f, 1.f) << controls[i].second;
  }
}

TEST_F(TouchLayoutScenario, ControlsNeverLandOnEachOtherOrOffTheScreen) {
  OpenEditor();
  // The jump button dragged onto the crouch button above it stops short of it.
  const glm::vec2 crouch = CentreOf("Layout_CrouchButton");
  Drag(kJump, crouch);
  const glm::vec2 jump = CentreOf("Layout_JumpButton");
  EXPECT_GE(glm::distance(jump, crouch), kJumpDiameter - 0.5f);
  // Dragged far past the screen's corner it stops at the layout's margin.
  Drag(jump, {5000.f, -5000.f});
  const auto corners = engine::GameObject::Find("Layout_JumpButton")
                           ->GetComponent<engine::RectTransform>()
                           ->GetWorldCorners();
  EXPECT_NEAR(corners[0].y, 40.f, 0.5f);
  EXPECT_NEAR(corners[2].x, 1920.f - 40.f, 0.5f);
}

TEST_F(TouchLayoutScenario, AFailedSaveKeepsTheEditorOpenAndSaysSo) {
  OpenEditor();
  Drag(kReload, kReload + glm::vec2(-400.f, 300.f));
  engine::DataFolder::SetFaultInjectorForTesting(
      [](engine::DataFolder::FileOp op, const std::filesystem::path& path) {
        return op == engine::DataFolder::FileOp::Write &&
                       path.filename().string().rfind("touch_layout.json", 0) == 0
                   ? ENOSPC
                   : 0;
      });
  testing_support::LogCapture log;
  Tap("LayoutSaveButton");
  engine::DataFolder::SetFaultInjectorForTesting({});
  ASSERT_NE(TouchLayoutEditor::Current(), nullptr);
  EXPECT_NE(TextOf("LayoutStatus").find("保存失败"), std::string::npos) << TextOf("LayoutStatus");
  EXPECT_FALSE(std::filesystem::exists(m_Saves / PlayerControlsLayout::kFileName));
  // The edit is still there to save once the disk has room.
  Tap("LayoutSaveButton");
  Tick(2);
  EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
  const auto read = PlayerControlsLayout::Load(PlayerControlsLayout::Shipped());
  EXPECT_GT(glm::distance(read.layout.Find("ReloadButton")->center, kReload), 100.f);
}

class BrokenTouchLayoutScenario : public TouchLayoutScenario {
 protected:
  static constexpr const char* kBroken =
      R"({"version":1,"controls":{"JumpButton":{"center":[NaN,5]},"Nuke":{}}})";
  void PrepareProfile(const std::filesystem::path& saves) override {
    std::ofstream(saves / "touch_layout.json") << kBroken;
    std::ofstream(saves / "playerSettingSaveData.json") << R"({"audioToggle":false})";
  }
};

TEST_F(BrokenTouchLayoutScenario, ABrokenLayoutFileFallsBackWithAMessageAndLosesNothingElse) {
  testing_support::LogCapture log;
  TouchLayoutEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(TextOf("LayoutStatus").find("布局文件有误"), std::string::npos) << TextOf("LayoutStatus");
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"touch_layout.json", "shipped layout"}));
  EXPECT_NEAR(glm::distance(CentreOf("Layout_JumpButton"), kJump), 0.f, 0.5f);
  Key("Escape");
  Tick(1);

  StartRaid();
  EXPECT_NEAR(glm::distance(CentreOf("JumpButton"), kJump), 0.f, 0.5f);
  EXPECT_EQ(ReadFile(m_Saves / "touch_layout.json"), kBroken) << "kept until saved over";
  EXPECT_NE(ReadFile(m_Saves / "playerSettingSaveData.json").find("\"audioToggle\":false"),
            std::string::npos);
}

}  // namespace
