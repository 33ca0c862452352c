/*
 * Drives the raid's pause canvas, its settings pages and the exit question through queued pointer,
 * key and gamepad events, then checks what the player would notice. Helpers queue an event and the
 * next engine tick handles it, so each step is a queue followed by a tick. Results are read from
 * the screens' toggle flags, the time scale, the focused widget and file-level counters fed by hub
 * listeners. Waits of half a second let fades finish before the next step looks at alpha or active
 * state.
 */
#include "game/ui/raid/raid_screens.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/input/input_event.h"
#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/raid/game_sequence_manager.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/raid/exit_confirm_panel.h"
#include "game/ui/raid/pause_canvas.h"

namespace {

using game::RaidScreens;

int g_ForceExits = 0;
int g_Locks = 0;  // screens locking the player's input, less those unlocking it
game::PlayerSettingSaveData g_Settings;

// The raid canvas's screens with the mission that pauses and resumes, driven through the event
// system and the input devices as a player drives them.
class RaidScreensTest : public testing::Test {
 protected:
  // The counters and the settings record are file-level, so they outlive a fixture and must be
  // reset here, or one test's counts would leak into the next.
  RaidScreensTest() : input(engine) {
    g_ForceExits = g_Locks = 0;
    g_Settings = {};
    // The first test expects the BGM slider to show this same -12, so the two values change
    // together.
    g_Settings.bgmVolume = -12.f;
    hubs.Listen(game::IngameMessageHub::RequestForceExitGame, [] { ++g_ForceExits; });
    hubs.Listen(game::InputMessageHub::OnScreenUIOpen, [] { ++g_Locks; });
    hubs.Listen(game::InputMessageHub::OnScreenUIClose, [] { --g_Locks; });
    // The answer hands out the address of the global record, which stays valid for as long as a
    // screen may read it.
    hubs.Answer(game::GlobalMessageHub::RequestSettingSaveData,
                [] { return static_cast<const game::PlayerSettingSaveData*>(&g_Settings); });
    engine::GameObject::Create("GameSequenceManager")->AddComponent<game::GameSequenceManager>();
    engine::GameObject* canvas = engine::GameObject::Create("RaidCanvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::EventSystem>();
    // The mission manager, canvas and event system are in place before the screens are built, and
    // two ticks pass before a test sends input.
    screens = RaidScreens::Build(*canvas->transform());
    Tick(2);
  }
  // The time scale is static and would outlast the fixture. The settings page test, for one, ends
  // while paused, which would leave the next test at scale 0.
  ~RaidScreensTest() override { engine::Time::SetTimeScale(1.f); }

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }
  // Counts 60 frames to a second and rounds up, so Run(0.5f) ticks 30 frames.
  void Run(float seconds) { Tick(static_cast<int>(std::ceil(seconds * 60.f))); }
  // Aims at the middle of the named object by averaging two opposite corners: (100, 40) and (300,
  // 100) give (200, 70). A missing object fails the test but returns only from this helper, so the
  // caller carries on without the event.
  void QueuePointer(engine::PointerPhase phase, std::string_view name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    ASSERT_NE(object, nullptr) << name;
    const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.phase = phase;
    event.position = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    input.QueueEvent(event);
  }
  // Only queues, without ticking, so several events can be made to land in the same frame.
  void QueueKey(std::string_view name, bool down, bool gamepad = false) {
    engine::InputEvent event;
    event.kind = gamepad ? engine::InputEvent::Kind::GamepadButton : engine::InputEvent::Kind::Key;
    event.SetName(name);
    event.down = down;
    input.QueueEvent(event);
  }
  // Press and release fall in separate frames, and the object is looked up again for the release,
  // so it must still be findable after the press.
  void Tap(std::string_view name) {
    QueuePointer(engine::PointerPhase::Down, name);
    Tick(1);
    QueuePointer(engine::PointerPhase::Up, name);
    Tick(1);
  }
  void Key(std::string_view name, bool gamepad = false) {
    QueueKey(name, true, gamepad);
    Tick(1);
    QueueKey(name, false, gamepad);
    Tick(1);
  }
  // Reads the logical state, which drops as soon as the screen is told to close. The root object
  // stays active until the fade-out ends, so the two can differ for some frames.
  bool Paused() const { return screens.pause->ToggleFlag(); }
  bool Asking() const { return screens.exitConfirm->ToggleFlag(); }
  std::vector<std::string_view> Open() const {
    std::vector<std::string_view> names;
    RaidScreens::CollectOpen(names);
    return names;
  }

  // The input system is constructed from the engine, so the engine has to be declared first.
  // Members are destroyed in reverse, which lets the screens and hub subscriptions go before both.
  engine::Engine engine;
  engine::InputSystem input;
  game::HubSubscriptions hubs;
  RaidScreens screens;
};

TEST_F(RaidScreensTest, ThePauseButtonFreezesTheWorldAndResumeThawsIt) {
  Tap("PauseButton");
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(g_Locks, 1) << "the player's input is locked";
  EXPECT_EQ(Open(), std::vector<std::string_view>{"PauseCanvas"});
  const auto* bgm = engine::GameObject::Find("BgmSlider")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(bgm->value(), -12.f) << "the settings show the saved record";
  // Its entrance runs on unscaled time, though the world stands still.
  Run(0.5f);
  EXPECT_FLOAT_EQ(screens.pause->contentCanG.Get()->alpha, 1.f);

  Tap("ResumeButton");
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(g_Locks, 0);
  Tap("ResumeButton");  // fading out: a second tap finds nothing to resume
  Run(0.5f);
  // The root is checked after the wait because it is switched off at the end of the fade, not at
  // the tap.
  EXPECT_FALSE(screens.pause->pauseRootGo.Get()->activeSelf());
  EXPECT_TRUE(Open().empty());
  // In play the sticks and the d-pad are the player's: the screens' focus sleeps.
  EXPECT_FALSE(engine::GameObject::Find("RaidScreenFocus")
                   ->GetComponent<game::MenuFocusNavigator>()
                   ->enabled());
}

TEST_F(RaidScreensTest, KeysReachTheSettingsPagesAndTheButtonsUnderThem) {
  Tap("PauseButton");
  Run(0.5f);
  const auto* navigator =
      engine::GameObject::Find("RaidScreenFocus")->GetComponent<game::MenuFocusNavigator>();
  // With nothing focused this yields an empty string, so a lost focus shows up as a failed
  // comparison instead of a null dereference.
  const auto focused = [navigator] {
    return navigator->Focused() != nullptr ? navigator->Focused()->name() : std::string();
  };
  Key("Down");  // the first key shows the frame on the top-left widget
  EXPECT_EQ(focused(), "SettingTab_Sound");
  // Right moves from the sound tab to its neighbour and Return opens that tab's page, which
  // replaces the sliders below.
  Key("Right");
  Key("Return");
  EXPECT_EQ(engine::GameObject::Find("BgmSlider"), nullptr) << "the sound page left";
  Key("Down");
  EXPECT_EQ(focused(), "ScreenSensitivitySlider");
  // Three steps down from the first slider reach the mouse one, and a fourth leaves the page for
  // the buttons under it.
  for (int i = 0; i < 3; ++i) Key("Down");
  EXPECT_EQ(focused(), "MouseHorizontalSlider");
  Key("Down");
  EXPECT_EQ(focused(), "ResumeButton");
}

TEST_F(RaidScreensTest, TheBackKeyClosesTheQuestionFirstThenResumesButNotInThePausingFrame) {
  // The key that paused (the player's input reads Escape first) does not resume at once.
  QueueKey("Escape", true);
  // Both events are queued before a single tick, so one frame sees Escape and the press together.
  // Key and Tap would have spread them over four frames.
  QueuePointer(engine::PointerPhase::Down, "PauseButton");
  Tick(1);
  QueueKey("Escape", false);
  QueuePointer(engine::PointerPhase::Up, "PauseButton");
  Tick(1);
  ASSERT_TRUE(Paused());
  Run(0.5f);

  Tap("ExitButton");
  ASSERT_TRUE(Asking());
  EXPECT_EQ(Open(), (std::vector<std::string_view>{"PauseCanvas", "ExitConfirmPanel"}));
  Key("Escape");
  EXPECT_FALSE(Asking());
  EXPECT_TRUE(Paused()) << "one key, one step back";
  Key("start", true);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);

  // Pausing again right after the resume, with no wait for the fade-out, has to work too.
  Tap("PauseButton");
  Run(0.5f);
  Key("b", true);
  EXPECT_FALSE(Paused());
}

TEST_F(RaidScreensTest, LeavingAsksOnceAndTheKeyboardCanChooseEitherAnswer) {
  Tap("PauseButton");
  Run(0.5f);
  Tap("ExitButton");
  Run(0.5f);
  // The first arrow lands on the leftmost answer, the next moves to the other.
  Key("Down");
  Key("Right");
  // Return lands on the right-hand answer, which cancels; confirming is the left one.
  Key("Return");
  EXPECT_FALSE(Asking()) << "cancelled";
  EXPECT_EQ(g_ForceExits, 0);
  EXPECT_TRUE(Paused());
  Run(0.5f);
  EXPECT_FALSE(screens.exitConfirm->root.Get()->activeSelf());

  Tap("ExitButton");
  Run(0.5f);
  EXPECT_FLOAT_EQ(screens.exitConfirm->canG.Get()->alpha, 1.f) << "its animator runs unscaled";
  Tap("ConfirmButton");
  // The second tap comes right after the first, and the request must still go out once.
  Tap("ConfirmButton");
  EXPECT_EQ(g_ForceExits, 1);
}

}  // namespace
