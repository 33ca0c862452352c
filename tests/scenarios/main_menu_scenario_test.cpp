// The main menu as a player meets it: the real boot scene, the title confirmed, and every tap
// delivered as a pointer through the input system to the widget it names.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/boot.h"
#include "engine/assets/asset_catalog.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/tab_content_main_menu.h"
#include "game/ui/menu/tab_hub_main_menu.h"

namespace {

constexpr int kMaxTicks = 900;

class MainMenuScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Saves = std::filesystem::temp_directory_path() /
              ("exfil_menu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Saves);
    engine::DataFolder::SetOverride(m_Saves);
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    app::BuildBootScene(*m_Engine);
    game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
    RunTransition();
    // The first page finishes its slide before it takes taps.
    Tick(60);
  }
  void TearDown() override {
    m_Input.reset();
    m_Engine.reset();
    engine::DataFolder::SetOverride({});
    engine::Layers::ResetToBuiltIns();
    engine::ScreenMapping::Reset();
  }

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  void RunTransition() {
    const game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
    ASSERT_NE(loader, nullptr);
    for (int i = 0; i < kMaxTicks && loader->IsTransitionRunning(); ++i) m_Engine->Tick();
    ASSERT_FALSE(loader->IsTransitionRunning());
  }

  static glm::vec2 CentreOf(std::string_view name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (object == nullptr) return glm::vec2(-1000.f);
    const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  }
  void QueuePointer(engine::PointerPhase phase, glm::vec2 at) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.id = 0;
    event.phase = phase;
    event.position = at;
    m_Input->QueueEvent(event);
  }
  /// A finger's tap on the middle of the named widget, and a frame for it to land.
  void Tap(std::string_view name, glm::vec2 offset = glm::vec2(0.f)) {
    const glm::vec2 at = CentreOf(name) + offset;
    QueuePointer(engine::PointerPhase::Down, at);
    Tick(1);
    QueuePointer(engine::PointerPhase::Up, at);
    Tick(1);
  }
  void Key(std::string_view name, bool gamepad = false) {
    for (bool down : {true, false}) {
      engine::InputEvent event;
      event.kind =
          gamepad ? engine::InputEvent::Kind::GamepadButton : engine::InputEvent::Kind::Key;
      event.SetName(name);
      event.down = down;
      m_Input->QueueEvent(event);
      Tick(1);
    }
  }

  static bool PageShown(std::string_view page) {
    const engine::GameObject* object = engine::GameObject::Find(page);
    if (object == nullptr) return false;
    const auto* view = object->GetComponent<game::TabContent_MainMenu>();
    return view != nullptr && view->ActiveFlag();
  }
  /// "Object/Child/...": a named object, then a path below it.
  static engine::GameObject* FindPath(std::string_view path) {
    const std::size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (root == nullptr || slash == std::string_view::npos) return root;
    engine::Transform* child = root->transform()->Find(path.substr(slash + 1));
    return child != nullptr ? child->gameObject() : nullptr;
  }
  static std::string TextOf(std::string_view path) {
    const engine::GameObject* object = FindPath(path);
    const auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text() : std::string("<none>");
  }

  std::filesystem::path m_Saves;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
};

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
  Key("Down");  // from the tabs down onto the page
  ASSERT_NE(navigator->Focused(), nullptr);
  EXPECT_EQ(navigator->Focused()->name(), "AudioToggle");
  Key("Down");
  EXPECT_EQ(navigator->Focused()->name(), "BgmSlider");
  const float before = navigator->Focused()->GetComponent<engine::Slider>()->value();
  Key("Right");
  EXPECT_NEAR(navigator->Focused()->GetComponent<engine::Slider>()->value(), before + 5.f, 1e-3f);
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
