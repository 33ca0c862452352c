#pragma once

// The main menu as a player meets it: the real boot scene, the title confirmed, and every tap
// delivered as a pointer through the input system to the widget it names.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/boot.h"
#include "engine/base/data_folder.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/menu/tab_content_main_menu.h"

namespace testing_support {

class MenuScenario : public ::testing::Test {
 protected:
  static constexpr int kMaxTicks = 900;

  void SetUp() override {
    m_Saves = std::filesystem::temp_directory_path() /
              ("exfil_menu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Saves);
    std::filesystem::create_directories(m_Saves);
    PrepareProfile(m_Saves);
    engine::DataFolder::SetOverride(m_Saves);
    StartGame();
  }
  /// A start of the game on the saves there are, up to the menu's first page.
  void StartGame() {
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

  /// Writes the save files the profile starts from into `saves` (nothing: a first run).
  virtual void PrepareProfile(const std::filesystem::path& /*saves*/) {}

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  void RunTransition() {
    const game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
    ASSERT_NE(loader, nullptr);
    for (int i = 0; i < kMaxTicks && loader->IsTransitionRunning(); ++i) m_Engine->Tick();
    ASSERT_FALSE(loader->IsTransitionRunning());
  }

  static glm::vec2 CentreOf(const engine::GameObject* object) {
    if (object == nullptr) return glm::vec2(-1000.f);
    const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  }
  static glm::vec2 CentreOf(std::string_view name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    EXPECT_NE(object, nullptr) << name;
    return CentreOf(object);
  }
  void QueuePointer(engine::PointerPhase phase, glm::vec2 at, int finger = 0) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.id = finger;
    event.phase = phase;
    event.position = at;
    m_Input->QueueEvent(event);
  }
  /// A finger pressed at `from`, moved to `to` over a few frames and lifted.
  void Drag(glm::vec2 from, glm::vec2 to) {
    constexpr int kSteps = 6;
    QueuePointer(engine::PointerPhase::Down, from);
    Tick(1);
    for (int i = 1; i <= kSteps; ++i) {
      QueuePointer(engine::PointerPhase::Move,
                   from + (to - from) * (static_cast<float>(i) / kSteps));
      Tick(1);
    }
    QueuePointer(engine::PointerPhase::Up, to);
    Tick(1);
  }
  /// A finger's tap at `at`, and a frame for it to land.
  void TapAt(glm::vec2 at) {
    QueuePointer(engine::PointerPhase::Down, at);
    Tick(1);
    QueuePointer(engine::PointerPhase::Up, at);
    Tick(1);
  }
  /// A tap on the middle of the named widget.
  void Tap(std::string_view name, glm::vec2 offset = glm::vec2(0.f)) {
    TapAt(CentreOf(name) + offset);
  }
  void Tap(const engine::GameObject* object, glm::vec2 offset = glm::vec2(0.f)) {
    ASSERT_NE(object, nullptr);
    TapAt(CentreOf(object) + offset);
  }
  /// A key or gamepad button pressed, held for `frames` and let go.
  void Key(std::string_view name, bool gamepad = false, int frames = 1) {
    for (bool down : {true, false}) {
      engine::InputEvent event;
      event.kind =
          gamepad ? engine::InputEvent::Kind::GamepadButton : engine::InputEvent::Kind::Key;
      event.SetName(name);
      event.down = down;
      m_Input->QueueEvent(event);
      Tick(down ? frames : 1);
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
  static std::string TextOf(const engine::GameObject* object) {
    const auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text() : std::string("<none>");
  }
  static std::string TextOf(std::string_view path) { return TextOf(FindPath(path)); }

  std::filesystem::path m_Saves;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
};

}  // namespace testing_support
