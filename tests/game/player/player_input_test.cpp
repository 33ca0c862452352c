/*
 * These tests queue raw input events, run a tick and check the fields that the input component
 * writes on the player. The fixture supplies settings through a static hub, counts pause requests
 * and remembers the last weapon slot asked for. It then builds the touch controls before the
 * player, the order in which they must step. Most expected look values are a motion multiplied by
 * the control's own factor and by the sensitivity setting. A second, parameterised fixture runs
 * one sensitivity test for the look pad, the mouse and the gamepad stick.
 */
#include "game/player/player_input.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/replay_script.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/player/touch_handler.h"
#include "game/raid/raid_scene.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_records.h"
#include "player_scene.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using game::RaidControlsLayout;

// These two repeat the sensitivities written in the settings text below, so the pairs must change
// together.
constexpr float kScreenSens = 0.5f;
constexpr float kHandleSens = 0.9f;

// A settings file from before the look had a sensitivity per axis: every test below that does
// not change a setting shows such a profile turning as it always did.
const game::PlayerSettingSaveData* Settings() {
  // Parsed once, at the first request, and kept for the life of the program, so the pointer handed
  // out stays valid from test to test.
  static game::PlayerSettingSaveData settings = [] {
    game::PlayerSettingSaveData s;
    EXPECT_TRUE(game::JsonSaveUtils::FromJsonText(
        R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.5,)"
        R"("handleViewSensitivity":0.9})",
        "playerSettingSaveData.json", s));
    return s;
  }();
  return &settings;
}

// The listeners are plain functions without state, so their results live at file level and the
// fixture's constructor resets them for each test.
int g_PauseRequests = 0;
// Slots count from zero, so -1 means that no slot has been requested.
int g_LastSlot = -1;
void OnPause() {
  ++g_PauseRequests;
}
void OnSlot(int idx) {
  g_LastSlot = idx;
}

/// The raid player with its input and camera, the raid's touch controls and the engine's input
/// system, fed through the same input phase a window or a replay uses.
class PlayerInputTest : public player_test::PlayerScene {
 protected:
  // The settings provider has to be in place before Build creates the player, whose input
  // component takes its starting sensitivities from it.
  PlayerInputTest() {
    input.emplace(engine);
    game::GlobalMessageHub::RequestSettingSaveData.Set(&Settings);
    game::IngameMessageHub::RequestPauseGame.AddListener(&OnPause);
    game::ItemOperationMessageHub::SwapGunByIdx.AddListener(&OnSlot);
    g_PauseRequests = 0;
    g_LastSlot = -1;
  }
  // The hubs are static and outlive the fixture, so what the constructor registered is taken off
  // again with the same function pointers. The input system goes here too, ahead of the base
  // scene.
  ~PlayerInputTest() override {
    game::GlobalMessageHub::RequestSettingSaveData.Reset();
    game::IngameMessageHub::RequestPauseGame.RemoveListener(&OnPause);
    game::ItemOperationMessageHub::SwapGunByIdx.RemoveListener(&OnSlot);
    input.reset();
  }

  // Without an argument the raid's own control layout is used, so button positions in those tests
  // depend on that file. Tests that need fixed factors pass a parsed layout instead.
  void Build(const RaidControlsLayout& layout =
                 RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json")) {
    ASSERT_EQ(layout.errorCount, 0);
    // In this order, as the level builds them: the controls step before the input reads them.
    ASSERT_NE(game::RaidScene::BuildRaidCanvas(layout), nullptr);
    player = game::RaidScene::BuildRaidPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
    Tick(10);
    playerInput = player->GetComponent<game::PlayerInput>();
  }

  // This queues the event and nothing more; the player sees it at the next Tick. Several calls
  // before one tick therefore arrive in the same frame, which some tests rely on.
  void Pointer(int id, engine::PointerPhase phase, glm::vec2 at) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.id = id;
    event.phase = phase;
    event.position = at;
    ASSERT_TRUE(input->QueueEvent(event));
  }
  void Key(const char* name, bool down) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Key;
    event.SetName(name);
    event.down = down;
    ASSERT_TRUE(input->QueueEvent(event));
  }
  /// One pointer event, then the tick that delivers it.
  void At(int id, engine::PointerPhase phase, glm::vec2 at) {
    Pointer(id, phase, at);
    Tick();
  }

  std::optional<engine::InputSystem> input;
  // Null until Build has run.
  game::PlayerInput* playerInput = nullptr;
};

using engine::PointerPhase;

TEST_F(PlayerInputTest, MoveStickDeflectionIsAFractionOfItsRadius) {
  Build();
  struct Case {
    glm::vec2 offset;
    glm::vec2 move;
  };
  // A finger 65 units right of where it landed is half a radius; 500 away is a full one.
  constexpr Case kCases[] = {
      {{65.f, 0.f}, {0.5f, 0.f}}, {{500.f, 0.f}, {1.f, 0.f}}, {{0.f, -65.f}, {0.f, -0.5f}}};
  // Deflection is measured from where the finger lands. With 65 units reading 0.5 the radius is
  // 130, so a drag of 500 is clamped to 1.
  const glm::vec2 press{300.f, 300.f};
  for (const Case& c : kCases) {
    // Each offset has one non-zero part, so the sum names the case: 65, 500 or -65.
    SCOPED_TRACE(c.offset.x + c.offset.y);
    At(0, PointerPhase::Down, press);
    At(0, PointerPhase::Move, press + c.offset);
    EXPECT_NEAR(player->MoveInput().x, c.move.x, 1e-4f);
    EXPECT_NEAR(player->MoveInput().y, c.move.y, 1e-4f);
    At(0, PointerPhase::Up, press + c.offset);
    EXPECT_EQ(player->MoveInput(), glm::vec2(0.f));
  }
}

TEST_F(PlayerInputTest, SprintNeedsAFarForwardDragAndEndsInsideTheStick) {
  Build();
  const glm::vec2 press{300.f, 200.f};
  // Puts the diagonal point 200 units from the press, about 141 on each axis. That is between one
  // radius (130) and three (390), and 45 degrees off straight ahead.
  const float d45 = 200.f * std::sqrt(0.5f);
  At(0, PointerPhase::Down, press);
  At(0, PointerPhase::Move, press + glm::vec2(0.f, 400.f));
  EXPECT_TRUE(player->RunButtonPressed) << "straight up past three radii";
  At(0, PointerPhase::Move, press + glm::vec2(d45, d45));
  EXPECT_TRUE(player->RunButtonPressed) << "between one and three radii the request holds";
  // At 100 units the finger is inside the 130 radius, which ends a sprint that the 200-unit point
  // had kept alive. Starting and ending at different distances keeps the sprint from flickering at
  // one edge.
  At(0, PointerPhase::Move, press + glm::vec2(0.f, 100.f));
  EXPECT_FALSE(player->RunButtonPressed) << "back inside the stick";
  At(0, PointerPhase::Up, press);

  // The angle is taken from straight up, hence sine for x and cosine for y: the point lies about
  // 257 right and 306 up. It is still 400 away, so the angle alone refuses the sprint, although 45
  // degrees did not end one already running.
  const float a40 = 40.f * engine::Mathf::kDeg2Rad;
  At(0, PointerPhase::Down, press);
  At(0, PointerPhase::Move, press + 400.f * glm::vec2(std::sin(a40), std::cos(a40)));
  EXPECT_FALSE(player->RunButtonPressed) << "40 degrees off straight ahead";
  At(0, PointerPhase::Move, press + glm::vec2(0.f, 400.f));
  EXPECT_TRUE(player->RunButtonPressed);
  At(0, PointerPhase::Up, press + glm::vec2(0.f, 400.f));
  EXPECT_FALSE(player->RunButtonPressed) << "lifting the finger ends the sprint";
}

TEST_F(PlayerInputTest, LookPadDeliversEachMotionOnceAndIgnoresTinyOnes) {
  // The test brings its own layout so that the factor 0.2 and the threshold 2 are fixed here. A
  // motion of 30 then gives 30 * 0.2 * 0.5 = 3.
  RaidControlsLayout layout = RaidControlsLayout::Parse(R"({
    "sticks": [{"type": "View", "area": {"anchorMin": [0.4, 0], "anchorMax": [1, 1]},
                "pad": true, "offsetSensitivity": 0.2, "offsetCullThreshold": 2,
                "drawBase": false}],
    "buttons": []})");
  Build(layout);
  glm::vec2 at{1200.f, 700.f};
  At(0, PointerPhase::Down, at);
  at.x += 30.f;  // past the drag threshold, so the pad hears moves at all
  At(0, PointerPhase::Move, at);
  EXPECT_NEAR(player->LookInput().x, 30.f * 0.2f * kScreenSens, 1e-4f);
  at.x += 1.f;
  At(0, PointerPhase::Move, at);
  EXPECT_EQ(player->LookInput(), glm::vec2(0.f)) << "a one-unit motion is culled";
  at.x += 10.f;
  At(0, PointerPhase::Move, at);
  // Ten units times 0.2 is 2, then halved by the setting to 1. Had the culled unit been saved up,
  // the result would be 1.1, so tiny motions are dropped and not carried over.
  EXPECT_NEAR(player->LookInput().x, 2.f * kScreenSens, 1e-4f);
  Tick();
  EXPECT_EQ(player->LookInput(), glm::vec2(0.f)) << "a resting finger turns nothing";
}

TEST_F(PlayerInputTest, FireStickFiresAndOutranksTheLookPad) {
  Build();
  At(1, PointerPhase::Down, {1200.f, 800.f});  // look pad
  At(2, PointerPhase::Down, {1500.f, 330.f});  // fire stick
  EXPECT_TRUE(player->TriggerButtonPressed);
  // Both moves are queued before a single tick, so the two controls compete within one frame.
  Pointer(1, PointerPhase::Move, {1300.f, 800.f});
  Pointer(2, PointerPhase::Move, {1500.f, 350.f});
  Tick();
  EXPECT_EQ(player->LookInput().x, 0.f) << "the look pad's motion is not used";
  // 20 units times 5 times 0.9 is 90: the fire stick is scaled by the handle sensitivity and not
  // by the screen one.
  EXPECT_NEAR(player->LookInput().y, 20.f * 5.f * kHandleSens, 1e-3f);
  At(2, PointerPhase::Up, {1500.f, 350.f});
  EXPECT_FALSE(player->TriggerButtonPressed);
  // The previous state is still true in the frame of release, so the two flags together mark the
  // moment the trigger is let go.
  EXPECT_TRUE(player->LastTriggerButtonPressed);
}

TEST_F(PlayerInputTest, PressesLastOneFrame) {
  Build();
  struct Case {
    const char* what;
    glm::vec2 button;
    // A pointer to member lets one loop read a different flag of the player for each button.
    bool game::PlayerEntity::*flag;
  };
  const Case kCases[] = {{"jump", {1800.f, 160.f}, &game::PlayerEntity::JumpButtonDown},
                         {"crouch", {1800.f, 330.f}, &game::PlayerEntity::CrouchButtonDown},
                         {"reload", {1300.f, 110.f}, &game::PlayerEntity::ReloadButtonDown},
                         {"aim", {1780.f, 520.f}, &game::PlayerEntity::AimButtonDown},
                         {"fire", {200.f, 880.f}, &game::PlayerEntity::TriggerButtonDown}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Pointer(3, PointerPhase::Down, c.button);
    Pointer(3, PointerPhase::Up, c.button);  // a tap inside one tick
    int framesTrue = 0;
    // Counting over six ticks catches a tap that was lost, one that lasts too long, and one that
    // repeats later. It also leaves open in which of those frames the press appears.
    for (int i = 0; i < 6; ++i) {
      Tick();
      framesTrue += (player->*c.flag) ? 1 : 0;
    }
    EXPECT_EQ(framesTrue, 1);
  }
  // The key gives the same single frame.
  Key("Space", true);
  // Space is never released here, so the single frame comes from the key going down and not from
  // how long it is held.
  int framesTrue = 0;
  for (int i = 0; i < 6; ++i) {
    Tick();
    framesTrue += player->JumpButtonDown ? 1 : 0;
  }
  EXPECT_EQ(framesTrue, 1);
}

TEST_F(PlayerInputTest, ALockStopsLookAndTriggerButNotMovement) {
  Build();
  // Both fingers are down and working before the lock, so what follows tests the lock on controls
  // already in use.
  At(0, PointerPhase::Down, {300.f, 300.f});
  At(0, PointerPhase::Move, {365.f, 300.f});
  At(2, PointerPhase::Down, {1500.f, 330.f});
  At(2, PointerPhase::Move, {1500.f, 350.f});
  ASSERT_TRUE(player->TriggerButtonPressed);

  game::InputMessageHub::OnScreenUIOpen.Invoke();
  EXPECT_TRUE(playerInput->LockFlag());
  Pointer(0, PointerPhase::Move, {300.f, 365.f});
  Pointer(2, PointerPhase::Move, {1500.f, 380.f});
  Tick();
  EXPECT_EQ(player->LookInput(), glm::vec2(0.f));
  EXPECT_FALSE(player->TriggerButtonPressed);
  EXPECT_NEAR(player->MoveInput().y, 0.5f, 1e-4f) << "the movement stick keeps working";

  // The finger on the fire stick was never lifted, so the trigger comes back after the lock
  // without a new press.
  game::InputMessageHub::OnScreenUIClose.Invoke();
  Pointer(2, PointerPhase::Move, {1500.f, 400.f});
  Tick();
  EXPECT_TRUE(player->TriggerButtonPressed);
  EXPECT_GT(player->LookInput().y, 0.f);
}

TEST_F(PlayerInputTest, LockingDropsPressesMadeBeforeIt) {
  Build();
  // A press written in the frame the pause screen opens must not act behind it.
  player->JumpButtonDown = true;
  player->CrouchButtonDown = true;
  player->ReloadButtonDown = true;
  player->AimButtonDown = true;
  player->TriggerButtonUp = true;
  game::InputMessageHub::OnScreenUIOpen.Invoke();
  // No tick has run since the lock, so the flags must be cleared by the lock itself and not by the
  // usual end of a pulse.
  EXPECT_FALSE(player->JumpButtonDown);
  EXPECT_FALSE(player->CrouchButtonDown);
  EXPECT_FALSE(player->ReloadButtonDown);
  EXPECT_FALSE(player->AimButtonDown);
  EXPECT_FALSE(player->TriggerButtonUp);
  const glm::vec3 feet = Feet();
  // A key pressed during the lock must be refused as well. Half a second gives a jump time to show
  // in the height of the feet.
  Key("Space", true);
  TickSeconds(0.5f);
  EXPECT_NEAR(Feet().y, feet.y, 1e-3f) << "no hop behind the screen";
  EXPECT_EQ(State(), game::MovementState::Idle);
  game::InputMessageHub::OnScreenUIClose.Invoke();
}

TEST_F(PlayerInputTest, ADeadPlayerStaysLockedWhenAScreenCloses) {
  Build();
  game::Damage killing;
  killing.FinalDamage = player->maxHealth * 2.f;
  player->ReceiveDamage(killing);
  ASSERT_TRUE(player->IsDead());
  // The backpack closing over the death screen must not hand the view and trigger back.
  game::InputMessageHub::OnScreenUIOpen.Invoke();
  // Closing lifts the lock that the screen set, but death holds one of its own, so the input must
  // stay locked.
  game::InputMessageHub::OnScreenUIClose.Invoke();
  At(2, PointerPhase::Down, {1500.f, 330.f});
  At(2, PointerPhase::Move, {1500.f, 360.f});
  EXPECT_TRUE(playerInput->IsLocked());
  EXPECT_FALSE(player->TriggerButtonPressed);
  EXPECT_FALSE(player->TriggerButtonDown);
  EXPECT_EQ(player->LookInput(), glm::vec2(0.f));

  game::IngameMessageHub::CallPlayerRevive.Invoke();
  // Revival removes the remaining lock, and the finger that landed while the player was dead fires
  // from its next move without being lifted.
  At(2, PointerPhase::Move, {1500.f, 390.f});
  EXPECT_FALSE(playerInput->IsLocked());
  EXPECT_TRUE(player->TriggerButtonPressed);
}

TEST_F(PlayerInputTest, SensitivitiesComeFromTheSettingsAndFollowThePanel) {
  Build();
  EXPECT_FLOAT_EQ(playerInput->SettingScreenViewSens(), kScreenSens);
  EXPECT_FLOAT_EQ(playerInput->SettingHandleViewSens(), kHandleSens);
  game::SettingMessageHub::OnScreenViewSensitivityChange.Invoke(1.1f);
  game::SettingMessageHub::OnHandleViewSensitivityChange.Invoke(0.3f);
  // The panel's values apply inside the event, since no tick runs before these checks.
  EXPECT_FLOAT_EQ(playerInput->SettingScreenViewSens(), 1.1f);
  EXPECT_FLOAT_EQ(playerInput->SettingHandleViewSens(), 0.3f);
}

// Each device's look in one frame, for a diagonal motion of its own.
enum class LookDevice { Pad, Mouse, Stick };

// Inherits the whole input fixture and adds the device as a parameter, so each device gets a newly
// built scene.
class PlayerLookAxesTest : public PlayerInputTest,
                           public testing::WithParamInterface<LookDevice> {
 protected:
  void SetUp() override {
    Build(RaidControlsLayout::Parse(R"({
      "sticks": [{"type": "View", "area": {"anchorMin": [0.4, 0], "anchorMax": [1, 1]},
                  "pad": true, "offsetSensitivity": 0.2, "offsetCullThreshold": 2,
                  "drawBase": false}],
      "buttons": []})"));
    // The pad turns the view by the motion of a finger already on it, so one has to land first.
    // The other devices need no such preparation.
    if (GetParam() == LookDevice::Pad) At(0, PointerPhase::Down, m_Finger);
  }
  // Each device has its own pair of events, so this changes the axes of the device under test and
  // leaves the choice of event to the parameter.
  void SetAxes(float horizontal, float vertical) {
    using S = game::SettingMessageHub;
    switch (GetParam()) {
      case LookDevice::Pad:
        S::OnScreenViewHorizontalSensitivityChange.Invoke(horizontal);
        S::OnScreenViewVerticalSensitivityChange.Invoke(vertical);
        break;
      case LookDevice::Mouse:
        S::OnMouseViewHorizontalSensitivityChange.Invoke(horizontal);
        S::OnMouseViewVerticalSensitivityChange.Invoke(vertical);
        break;
      case LookDevice::Stick:
        S::OnHandleViewHorizontalSensitivityChange.Invoke(horizontal);
        S::OnHandleViewVerticalSensitivityChange.Invoke(vertical);
        break;
    }
  }
  // Repeats the same motion at each call, so two results differ just by the settings changed in
  // between. The finger position is kept as a member, which makes every pad move the same step
  // from the last one.
  glm::vec2 Look() {
    switch (GetParam()) {
      case LookDevice::Pad:
        m_Finger += glm::vec2(30.f, -20.f);  // screen y grows downwards: up and right
        At(0, PointerPhase::Move, m_Finger);
        break;
      case LookDevice::Mouse: {
        // Plain mouse motion turns the view in mouse-look, so that mode is switched on before the
        // event is queued.
        input->SetMouseLook(true);
        engine::InputEvent motion;
        motion.kind = engine::InputEvent::Kind::MouseMotion;
        motion.delta = {30.f, -20.f};
        EXPECT_TRUE(input->QueueEvent(motion));
        Tick();
        break;
      }
      case LookDevice::Stick:
        // Both deflections lie outside the default dead zone of 0.15, so neither axis is
        // swallowed.
        for (auto [name, value] : {std::pair{"rightx", 0.6f}, std::pair{"righty", -0.5f}}) {
          engine::InputEvent axis;
          axis.kind = engine::InputEvent::Kind::GamepadAxis;
          axis.SetName(name);
          axis.value = value;
          EXPECT_TRUE(input->QueueEvent(axis));
        }
        Tick();
        break;
    }
    return player->LookInput();
  }

  glm::vec2 m_Finger{1200.f, 700.f};
};

TEST_P(PlayerLookAxesTest, EachAxisScalesOnlyItsOwnAndInvertFlipsOnlyVertical) {
  SetAxes(1.f, 1.f);
  const glm::vec2 unit = Look();
  // A zero baseline would make the scaled comparisons below pass whatever the factors were, so the
  // test stops here.
  ASSERT_NE(unit.x, 0.f);
  ASSERT_NE(unit.y, 0.f);

  // The two factors differ, so swapped axes would fail as surely as a shared one.
  SetAxes(0.3f, 1.2f);
  glm::vec2 look = Look();
  EXPECT_NEAR(look.x, unit.x * 0.3f, 1e-3f);
  EXPECT_NEAR(look.y, unit.y * 1.2f, 1e-3f);

  game::SettingMessageHub::OnInvertVerticalChange.Invoke(true);
  look = Look();
  EXPECT_NEAR(look.x, unit.x * 0.3f, 1e-3f);
  EXPECT_NEAR(look.y, -unit.y * 1.2f, 1e-3f);

  // A device's single sensitivity sets both of its axes again, as it did before they split.
  game::SettingMessageHub::OnInvertVerticalChange.Invoke(false);
  if (GetParam() == LookDevice::Pad) {
    game::SettingMessageHub::OnScreenViewSensitivityChange.Invoke(0.5f);
    look = Look();
    EXPECT_NEAR(look.x, unit.x * 0.5f, 1e-3f);
    EXPECT_NEAR(look.y, unit.y * 0.5f, 1e-3f);
  }
}

std::string DeviceName(const testing::TestParamInfo<LookDevice>& info) {
  // Indexed by the value of the enumerator, so the names must stay in the order of LookDevice.
  // Test names also have to be unique within the suite.
  constexpr const char* kNames[] = {"LookPad", "Mouse", "Gamepad"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayerLookAxesTest,
                         testing::Values(LookDevice::Pad, LookDevice::Mouse, LookDevice::Stick),
                         DeviceName);

TEST_F(PlayerInputTest, OldSettingsKeepTheDeviceSensitivityOnBothAxesAndTheDeadZone) {
  Build();
  // The settings text has one sensitivity per device and nothing for the axes, the mouse or the
  // dead zone. Both axes therefore take the device's value, and the mouse takes the screen's.
  EXPECT_EQ(playerInput->ScreenViewAxes(), glm::vec2(kScreenSens));
  EXPECT_EQ(playerInput->HandleViewAxes(), glm::vec2(kHandleSens));
  EXPECT_EQ(playerInput->MouseViewAxes(), glm::vec2(kScreenSens)) << "the mouse followed the pad";
  EXPECT_FALSE(playerInput->InvertVertical());
  EXPECT_EQ(playerInput->StickDeadZone(), game::DesktopInput::kStickDeadZone);
}

TEST_F(PlayerInputTest, TheStickDeadZoneIgnoresSmallDeflectionsAndRescalesTheRest) {
  Build();
  // With a zone of 0.2 the travel from 0.2 to 1 is spread over 0.15 to 1. A deflection of 0.6 is
  // halfway, so it reads 0.15 + 0.5 * 0.85 = 0.575, and the edge itself reads 0.15. Under a zone
  // of 0.05 the raw 0.1 passes unchanged.
  struct Case {
    float deadZone;
    float deflection;
    float expected;  // of full look speed
  };
  // The default zone reads as it always did, so recorded runs turn the same.
  for (const Case& c : {Case{0.15f, 0.1f, 0.f}, Case{0.15f, 0.5f, 0.5f}, Case{0.2f, 0.19f, 0.f},
                        Case{0.2f, 0.2f, 0.15f}, Case{0.2f, 0.6f, 0.575f}, Case{0.2f, 1.f, 1.f},
                        Case{0.2f, -0.6f, -0.575f}, Case{0.05f, 0.1f, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << c.deadZone << " " << c.deflection);
    game::SettingMessageHub::OnHandleDeadZoneChange.Invoke(c.deadZone);
    engine::InputEvent axis;
    axis.kind = engine::InputEvent::Kind::GamepadAxis;
    axis.SetName("rightx");
    axis.value = c.deflection;
    ASSERT_TRUE(input->QueueEvent(axis));
    Tick();
    EXPECT_NEAR(player->LookInput().x,
                c.expected * game::PlayerInput::kGamepadLookSpeed * kHandleSens, 1e-3f);
  }
  // Outside input may send a dead zone of the whole travel; the stick must still read.
  game::SettingMessageHub::OnHandleDeadZoneChange.Invoke(1.f);
  EXPECT_EQ(playerInput->StickDeadZone(), game::PlayerSettingSaveData::kMaxDeadZone);
  // Not a number compares false with everything, so a plain range check could let it through. The
  // zone must still read as the maximum afterwards.
  game::SettingMessageHub::OnHandleDeadZoneChange.Invoke(std::nanf(""));
  EXPECT_EQ(playerInput->StickDeadZone(), game::PlayerSettingSaveData::kMaxDeadZone);
  // The stick still holds its last deflection, so this tick puts a real reading through the
  // limited zone.
  Tick();
  EXPECT_TRUE(std::isfinite(player->LookInput().x));
}

TEST_F(PlayerInputTest, DesktopKeysDriveTheSameFields) {
  Build();
  Key("W", true);
  Key("D", true);
  Key("Left Shift", true);
  Tick();
  // Two keys at right angles would add up to a length of about 1.41; the move is held to 1 so that
  // diagonals are no faster.
  EXPECT_NEAR(glm::length(player->MoveInput()), 1.f, 1e-4f);
  EXPECT_GT(player->MoveInput().x, 0.f);
  EXPECT_GT(player->MoveInput().y, 0.f);
  EXPECT_TRUE(player->RunButtonPressed);
  EXPECT_TRUE(input->mouseLook()) << "a movement key enters mouse-look";

  Key("2", true);
  Tick();
  // The key is labelled from one and the slot counts from zero, so key 2 asks for slot 1.
  EXPECT_EQ(g_LastSlot, 1);

  game::InputMessageHub::OnScreenUIOpen.Invoke();
  EXPECT_FALSE(input->mouseLook()) << "a lock gives the mouse back";
  // W is released and pressed again so that the lock faces a new movement press, the kind that
  // would otherwise enter mouse-look.
  Key("D", false);
  Key("W", false);
  Key("W", true);
  Tick();
  EXPECT_FALSE(input->mouseLook()) << "and mouse-look is not entered while locked";
  game::InputMessageHub::OnScreenUIClose.Invoke();

  Key("Escape", true);
  Tick();
  EXPECT_EQ(g_PauseRequests, 1);
  EXPECT_FALSE(input->mouseLook());
}

// A motion near the float limit overflows once the sensitivities scale it; the view must not
// become NaN, or the whole world vanishes.
TEST_F(PlayerInputTest, LookThatOverflowsIsIgnored) {
  Build();
  input->SetMouseLook(true);
  engine::InputEvent motion;
  motion.kind = engine::InputEvent::Kind::MouseMotion;
  // The largest float is about 3.4e38, so the event itself is finite and passes the queue. The
  // overflow arises later, in the scaling.
  motion.delta = {3e38f, 0.f};
  testing_support::LogCapture log;
  ASSERT_TRUE(input->QueueEvent(motion));
  Tick();
  EXPECT_EQ(player->LookInput(), glm::vec2(0.f));
  // The field reading zero is not enough: a bad value may already have reached the rotation, so
  // that is checked too.
  const glm::quat view = player->transform()->rotation();
  EXPECT_TRUE(std::isfinite(view.w) && std::isfinite(view.y));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "PlayerInput: non-finite look input; ignored"), 1);
}

TEST_F(PlayerInputTest, MouseLookTurnsTheViewAndFreesTheButtonsForFireAndAim) {
  Build();
  // Mouse buttons carry pixels counted from the top, while the touch positions count from the
  // bottom. The button at height 160 is therefore clicked at 1080 - 160 = 920.
  auto mouseButton = [&](int button, bool down, glm::vec2 pixelsFromTop) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::MouseButton;
    event.button = button;
    event.down = down;
    event.position = pixelsFromTop;
    ASSERT_TRUE(input->QueueEvent(event));
  };
  // On a button a right click is not the view; on the open screen it is.
  mouseButton(1, true, {1800.f, 1080.f - 160.f});
  mouseButton(1, false, {1800.f, 1080.f - 160.f});
  Tick();
  EXPECT_FALSE(input->mouseLook());
  mouseButton(1, true, {960.f, 540.f});
  Tick();
  EXPECT_TRUE(input->mouseLook());
  EXPECT_FALSE(player->AimButtonDown) << "the click that enters mouse-look does not aim";
  // Releasing the button does not leave mouse-look: the motion queued next, for the same tick,
  // still turns the view.
  mouseButton(1, false, {960.f, 540.f});

  engine::InputEvent motion;
  motion.kind = engine::InputEvent::Kind::MouseMotion;
  motion.delta = {100.f, 0.f};
  ASSERT_TRUE(input->QueueEvent(motion));
  Tick();
  EXPECT_NEAR(player->LookInput().x, 100.f * game::PlayerInput::kMouseLookSensitivity * kScreenSens,
              1e-3f);

  mouseButton(0, true, {960.f, 540.f});
  Tick();
  EXPECT_TRUE(player->TriggerButtonDown);
  EXPECT_TRUE(player->TriggerButtonPressed);
  // Left up and right down share a tick, so the end of fire and the start of aim must both appear
  // in one frame.
  mouseButton(0, false, {960.f, 540.f});
  mouseButton(1, true, {960.f, 540.f});
  Tick();
  EXPECT_TRUE(player->TriggerButtonUp);
  EXPECT_FALSE(player->TriggerButtonPressed);
  EXPECT_TRUE(player->AimButtonDown);
}

// A scripted mouse goes through the same input phase as the desk's, so desktop play can be
// replayed: its cursor starts mid-screen and moves with the script's motion.
TEST_F(PlayerInputTest, AReplayedMouseLooksAimsAndTurnsTheViewAsTheLiveOneDoes) {
  Build();
  // Script lines carry absolute frame numbers, so they are offset from the next tick. Offset 0 is
  // then read by the first tick below.
  const std::int64_t at = engine::Time::frameCount() + 1;  // the next tick's input phase
  const std::string script = [at] {
    std::string text;
    const auto line = [&](std::int64_t frame, const std::string& rest) {
      text += "{\"frame\":" + std::to_string(at + frame) + "," + rest + "}\n";
    };
    // The cursor starts at (960, 540), so this takes it to x 1800 and 920 from the top, which is
    // 160 from the bottom.
    line(0, R"("mouseMotion":[840,380])");  // onto the button at (1800, 160)
    line(1, R"("mouse":"right","down":true)");
    line(2, R"("mouse":"right","down":false)");
    line(3, R"("mouseMotion":[-840,-380])");  // back into the open view
    line(4, R"("mouse":"right","down":true)");
    line(5, R"("mouse":"right","down":false)");
    line(6, R"("mouseMotion":[100,0])");
    line(7, R"("mouse":"right","down":true)");
    return text;
  }();
  engine::ReplayScript replay;
  const engine::ReplayLoadResult loaded = replay.Parse(script, "mouse.jsonl");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  input->SetReplay(std::move(replay));

  // Three ticks play offsets 0 to 2. The later calls play 3 and 4, then 5 and 6, then 7, so each
  // check follows the line it concerns.
  Tick(3);
  EXPECT_FALSE(input->mouseLook()) << "a right click on a button is not the view";
  Tick(2);
  EXPECT_TRUE(input->mouseLook()) << "a right click in the view enters mouse-look";
  EXPECT_FALSE(player->AimButtonDown) << "the click that enters mouse-look does not aim";
  Tick(2);
  EXPECT_NEAR(player->LookInput().x, 100.f * game::PlayerInput::kMouseLookSensitivity * kScreenSens,
              1e-3f);
  Tick();
  EXPECT_TRUE(player->AimButtonDown) << "in mouse-look the right button aims";
  EXPECT_TRUE(input->ReplayFinished());
}

TEST_F(PlayerInputTest, AGamepadMapsTheSame) {
  Build();
  engine::InputEvent axis;
  axis.kind = engine::InputEvent::Kind::GamepadAxis;
  axis.SetName("lefty");
  axis.value = -1.f;  // pushed away: forward
  ASSERT_TRUE(input->QueueEvent(axis));
  // Copied from the stick event to keep its kind; the name and value are then replaced.
  engine::InputEvent trigger = axis;
  trigger.SetName("righttrigger");
  trigger.value = 1.f;
  ASSERT_TRUE(input->QueueEvent(trigger));
  engine::InputEvent jump;
  jump.kind = engine::InputEvent::Kind::GamepadButton;
  jump.SetName("a");
  jump.down = true;
  ASSERT_TRUE(input->QueueEvent(jump));
  Tick();
  EXPECT_NEAR(player->MoveInput().y, 1.f, 1e-4f);
  EXPECT_TRUE(player->TriggerButtonPressed);
  EXPECT_TRUE(player->TriggerButtonDown);
  EXPECT_TRUE(player->JumpButtonDown);
  // No new event is queued, so the trigger keeps its last value. It stays pressed while the
  // one-frame flags fall.
  Tick();
  EXPECT_TRUE(player->TriggerButtonPressed);
  EXPECT_FALSE(player->TriggerButtonDown) << "a held trigger presses once";
  EXPECT_FALSE(player->JumpButtonDown);
}

TEST_F(PlayerInputTest, ALaterControlOfAKindReplacesTheEarlier) {
  Build();
  game::TouchHandler* shipped = playerInput->MoveHandler();
  ASSERT_NE(shipped, nullptr);
  // This second canvas has a Move stick and no other control, so the move handler must change
  // while the fire handler from the first canvas stays.
  ASSERT_NE(game::RaidScene::BuildRaidCanvas(RaidControlsLayout::Parse(R"({
    "sticks": [{"type": "Move", "area": {"anchorMin": [0, 0], "anchorMax": [0.2, 0.2]}}],
    "buttons": []})")),
            nullptr);
  Tick();
  EXPECT_NE(playerInput->MoveHandler(), shipped);
  EXPECT_EQ(playerInput->FireHandler()->StickType(), game::StickType::Fire);
}

TEST_F(PlayerInputTest, ControlsSwitchedOffUnderAFingerLetGo) {
  Build();
  engine::GameObject* canvas = engine::GameObject::Find("RaidCanvas");
  ASSERT_NE(canvas, nullptr);
  At(0, PointerPhase::Down, {300.f, 300.f});
  At(0, PointerPhase::Move, {300.f, 365.f});
  At(2, PointerPhase::Down, {1800.f, 330.f});  // crouch, held
  ASSERT_GT(player->MoveInput().y, 0.4f);
  testing_support::LogCapture log;
  // The fingers are never lifted, so no release event arrives. The controls have to let go because
  // they are switched off.
  canvas->SetActive(false);
  Tick();
  EXPECT_EQ(player->MoveInput(), glm::vec2(0.f)) << "the player must not walk on by itself";
  EXPECT_FALSE(player->CrouchButtonDown);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  canvas->SetActive(true);
  Tick();
  // Finger 0 is still down at its old place, yet switching the controls back on must not resume
  // its drag.
  EXPECT_EQ(player->MoveInput(), glm::vec2(0.f));
}

TEST_F(PlayerInputTest, SteadyPlayAllocatesNothingPerFrame) {
  Build();
  Key("W", true);
  At(0, PointerPhase::Down, {300.f, 300.f});
  At(1, PointerPhase::Down, {1200.f, 800.f});
  At(0, PointerPhase::Move, {340.f, 380.f});
  At(1, PointerPhase::Move, {1240.f, 800.f});
  // A few ticks go by before counting starts, so that work done just once at the beginning is not
  // charged to steady play.
  Tick(5);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 60; ++i) {
    // Sticks held and the view turning: the steady state of walking about.
    Pointer(0, PointerPhase::Move, {340.f + static_cast<float>(i % 2), 380.f});
    // The pad finger advances one unit a frame, so the view keeps turning throughout the measured
    // frames.
    Pointer(1, PointerPhase::Move, {1240.f + static_cast<float>(i), 800.f});
    Tick();
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  // Proves that input was really flowing; a scene doing nothing would also allocate nothing.
  EXPECT_NE(player->LookInput(), glm::vec2(0.f));
}

}  // namespace
