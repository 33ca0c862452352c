/*
 * Merges the touch controls and the desktop devices into the player's input fields once per
 * Update. Awake subscribes to the hubs through which controls register and settings change, and
 * OnEntityStart loads the saved settings. Update hands on movement and the backpack button even
 * under a lock; after that it either applies the lock and stops, or writes the look, trigger and
 * button fields and sends the gun, pause and pick requests. The lock is worked out afresh each
 * frame from lockFlag and the player's death.
 */
#include "game/player/player_input.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/input/input_system.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/player/player_entity.h"
#include "game/player/simple_button.h"
#include "game/player/touch_handler.h"
#include "game/save/save_records.h"

namespace game {
namespace {

// A null control counts as untouched in all these helpers, so Update can combine devices with
// plain ORs whether or not a control has registered.
bool Pressed(const TouchHandler* handler) {
  return handler != nullptr && handler->IsPressed();
}
bool Down(const TouchHandler* handler) {
  return handler != nullptr && handler->IsButtonDown();
}
bool Up(const TouchHandler* handler) {
  return handler != nullptr && handler->IsButtonUp();
}
bool Held(const SimpleButton* button) {
  return button != nullptr && button->ButtonPressed();
}
bool Down(const SimpleButton* button) {
  return button != nullptr && button->ButtonDown();
}
bool Up(const SimpleButton* button) {
  return button != nullptr && button->ButtonUp();
}

// Pads, sticks and the mouse are outside input; a value that overflowed in a sum must not
// reach the player's transform, where it would make the whole world vanish.
glm::vec2 FiniteOrStill(const glm::vec2& input, const char* what, bool& warned) {
  // One bad axis drops both, so (inf, 0.3) becomes (0, 0) and the direction is not bent towards
  // the surviving axis.
  if (std::isfinite(input.x) && std::isfinite(input.y)) return input;
  // Callers share one flag, so only the first bad value is logged, be it move or look, instead of
  // one line per frame.
  if (!warned) engine::Log::Errorf("PlayerInput: non-finite %s input; ignored", what);
  warned = true;
  return glm::vec2(0.f);
}

}  // namespace

void PlayerInput::Awake() {
  // Every listener goes through m_Subscriptions, which lets OnDestroy undo them all with a single
  // Clear.
  HubSubscriptions& hubs = m_Subscriptions;
  hubs.Listen(InputMessageHub::RegisterCtrlHandler, {this, &PlayerInput::RegisterCtrlHandler});
  hubs.Listen(InputMessageHub::RegisterButton, {this, &PlayerInput::RegisterButton});
  hubs.Listen(InputMessageHub::OnScreenUIOpen, {this, &PlayerInput::OnScreenUIOpen});
  hubs.Listen(InputMessageHub::OnScreenUIClose, {this, &PlayerInput::OnScreenUIClose});
  hubs.Listen(SettingMessageHub::OnScreenViewSensitivityChange,
              {this, &PlayerInput::OnScreenViewSensitivityChange});
  hubs.Listen(SettingMessageHub::OnHandleViewSensitivityChange,
              {this, &PlayerInput::OnHandleViewSensitivityChange});
  using S = SettingMessageHub;
  using P = PlayerInput;
  hubs.Listen(S::OnScreenViewHorizontalSensitivityChange,
              {this, &P::OnScreenViewHorizontalSensitivityChange});
  hubs.Listen(S::OnScreenViewVerticalSensitivityChange,
              {this, &P::OnScreenViewVerticalSensitivityChange});
  hubs.Listen(S::OnHandleViewHorizontalSensitivityChange,
              {this, &P::OnHandleViewHorizontalSensitivityChange});
  hubs.Listen(S::OnHandleViewVerticalSensitivityChange,
              {this, &P::OnHandleViewVerticalSensitivityChange});
  hubs.Listen(S::OnMouseViewHorizontalSensitivityChange,
              {this, &P::OnMouseViewHorizontalSensitivityChange});
  hubs.Listen(S::OnMouseViewVerticalSensitivityChange,
              {this, &P::OnMouseViewVerticalSensitivityChange});
  hubs.Listen(S::OnInvertVerticalChange, {this, &P::OnInvertVerticalChange});
  hubs.Listen(S::OnHandleDeadZoneChange, {this, &P::OnHandleDeadZoneChange});
}

void PlayerInput::OnDestroy() {
  m_Subscriptions.Clear();
}

void PlayerInput::OnEntityStart() {
  isMobile = true;
  lockFlag = false;
  // If no settings record comes back, the 0.4 defaults from the header and the dead zone m_Desktop
  // already has stay in force.
  if (const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke()) {
    settingScreenViewSens = settings->screenViewSensitivity;
    settingHandleViewSens = settings->handleViewSensitivity;
    m_ScreenAxes = {settings->screenViewHorizontalSensitivity,
                    settings->screenViewVerticalSensitivity};
    m_HandleAxes = {settings->handleViewHorizontalSensitivity,
                    settings->handleViewVerticalSensitivity};
    m_MouseAxes = {settings->mouseViewHorizontalSensitivity,
                   settings->mouseViewVerticalSensitivity};
    m_InvertVertical = settings->invertVertical;
    m_Desktop.SetStickDeadZone(settings->handleDeadZone);
  }
}

void PlayerInput::RegisterCtrlHandler(TouchHandler* handler) {
  if (handler == nullptr) return;
  const auto handle = engine::Handle<TouchHandler>::From(handler);
  // There is one slot per stick type, and a later registration of the same type replaces the
  // earlier one.
  switch (handler->StickType()) {
    case StickType::Move:
      moveHandler = handle;
      break;
    case StickType::Fire:
      fireHandler = handle;
      break;
    case StickType::View:
      viewHandler = handle;
      break;
  }
}

void PlayerInput::RegisterButton(SimpleButton* button) {
  if (button == nullptr) return;
  const auto handle = engine::Handle<SimpleButton>::From(button);
  // The last button of a type holds its slot, as with the sticks. A Fire button works beside the
  // fire stick rather than replacing it, since Update ORs the two.
  switch (button->ButtonType()) {
    case ButtonType::Jump:
      jumpButton = handle;
      break;
    case ButtonType::Crouch:
      crouchButton = handle;
      break;
    case ButtonType::Reload:
      reloadButton = handle;
      break;
    case ButtonType::Aim:
      aimButton = handle;
      break;
    case ButtonType::Backpacks:
      backpackButton = handle;
      break;
    case ButtonType::Fire:
      fireButton = handle;
      break;
  }
}

void PlayerInput::OnScreenUIOpen() {
  lockFlag = true;
  // Applied at once instead of on the next Update, because fields already copied this frame could
  // still be read by other components.
  ApplyLock();
}

void PlayerInput::OnScreenUIClose() {
  // Only the screen's share of the lock ends here; a dead player stays locked through IsLocked.
  lockFlag = false;
}

// A device's sensitivity sets both of its axes.
void PlayerInput::OnScreenViewSensitivityChange(float value) {
  // Update scales by the axis pair, not by this value. Separate horizontal and vertical settings
  // made earlier are overwritten here, and a later per-axis message can split them again.
  settingScreenViewSens = value;
  m_ScreenAxes = glm::vec2(value);
}
void PlayerInput::OnHandleViewSensitivityChange(float value) {
  settingHandleViewSens = value;
  m_HandleAxes = glm::vec2(value);
}

bool PlayerInput::IsLocked() {
  if (lockFlag) return true;
  const PlayerEntity* player = Player();
  return player != nullptr && player->IsDead();
}

void PlayerInput::ApplyLock() {
  // Done ahead of the player check, so mouse look goes off even when there is no player.
  if (engine::InputSystem* input = engine::InputSystem::Current()) input->SetMouseLook(false);
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  player->SetLookInput(glm::vec2(0.f));
  player->SetAssistedLookInput(glm::vec2(0.f));
  player->TriggerButtonPressed = false;
  // A press made just before the lock would otherwise act behind the screen: a hop or a crouch
  // toggle under the pause screen.
  player->ClearInputPulses();
}

void PlayerInput::Update() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  const bool locked = IsLocked();
  DesktopFrame desktop;
  if (engine::InputSystem* input = engine::InputSystem::Current()) {
    // The devices are read under a lock too, since the movement and backpack values are used
    // before the locked return below.
    desktop = m_Desktop.Read(*input, locked);
  }
  const TouchHandler* move = moveHandler.Get();
  const TouchHandler* fire = fireHandler.Get();
  const TouchHandler* view = viewHandler.Get();

  glm::vec2 moveInput = move != nullptr ? move->InputHandleV() : glm::vec2(0.f);
  moveInput = FiniteOrStill(moveInput + desktop.move, "move", m_WarnedNonFinite);
  const float moveLength = glm::length(moveInput);
  // Touch and desktop input add up, and only a sum longer than 1 is scaled back: (1, 0) + (0, 1)
  // becomes about (0.71, 0.71), while (0.3, 0) passes unchanged and keeps a slight tilt slow. The
  // test also avoids dividing by zero.
  player->SetMoveInput(moveLength > 1.f ? moveInput / moveLength : moveInput);

  // Must stay ahead of the locked return: opening the backpack locks the input, and the same
  // button has to get through to close it again.
  if (Down(backpackButton.Get()) || desktop.backpackDown) player->OnBackPackButtonDown().Invoke();

  if (locked) {
    // Death locks without passing through OnScreenUIOpen, so the lock is applied here as well, on
    // every locked frame.
    ApplyLock();
    return;
  }

  glm::vec2 look{0.f};
  // The fire stick also turns the view and wins over the look pad when both are held. Pressed is
  // false for null, so each branch has an object to dereference.
  if (Pressed(fire)) {
    look = fire->InputHandleV() * m_HandleAxes;
  } else if (Pressed(view)) {
    look = view->InputHandleV() * m_ScreenAxes;
  }
  // At the default 0.4, a fully deflected stick adds 100 * 0.4 = 40, and one unit of mouse motion
  // below gives 5 * 0.4 = 2.
  look += desktop.stickLook * (kGamepadLookSpeed * m_HandleAxes);
  glm::vec2 mouseLook = desktop.mouseLook * (kMouseLookSensitivity * m_MouseAxes);
  if (m_InvertVertical) {
    look.y = -look.y;
    mouseLook.y = -mouseLook.y;
  }
  // Aim assist shapes the look pad and the gamepad only, never the mouse.
  const glm::vec2 assisted = FiniteOrStill(look, "look", m_WarnedNonFinite);
  look = assisted + mouseLook;
  // Checked again because the mouse part has not been tested yet and the sum itself can overflow.
  // A bad mouse value stills this field but leaves the assisted look intact.
  player->SetLookInput(FiniteOrStill(look, "look", m_WarnedNonFinite));
  player->SetAssistedLookInput(assisted);

  const SimpleButton* fireBtn = fireButton.Get();
  // Saved before the next line overwrites it, so that the two fields hold the previous and the
  // current state.
  player->LastTriggerButtonPressed = player->TriggerButtonPressed;
  player->TriggerButtonPressed = Pressed(fire) || Held(fireBtn) || desktop.triggerPressed;
  // Edges are ORed per control, not derived from the combined state, so pressing a second control
  // while the first is held still reports a press.
  player->TriggerButtonDown = Down(fire) || Down(fireBtn) || desktop.triggerDown;
  player->TriggerButtonUp = Up(fire) || Up(fireBtn) || desktop.triggerUp;
  // The events fire after all the trigger fields are written, so a listener that reads them sees
  // this frame's state.
  if (player->TriggerButtonDown) player->OnTriggerButtonDown().Invoke();
  if (player->TriggerButtonUp) player->OnTriggerButtonUp().Invoke();

  // These are one-frame pulses: each unlocked Update assigns them anew, and ApplyLock clears them
  // on locked frames.
  player->JumpButtonDown = Down(jumpButton.Get()) || desktop.jumpDown;
  player->ReloadButtonDown = Down(reloadButton.Get()) || desktop.reloadDown;
  player->CrouchButtonDown = Down(crouchButton.Get()) || desktop.crouchDown;
  player->AimButtonDown = Down(aimButton.Get()) || desktop.aimDown;
  player->RunButtonPressed = (move != nullptr && move->IsForwardOverDrag()) || desktop.run;

  // Slot 0 is a valid gun index, so a negative value stands for no slot key.
  if (desktop.slotDown >= 0) ItemOperationMessageHub::SwapGunByIdx.Invoke(desktop.slotDown);
  if (desktop.pauseDown) IngameMessageHub::RequestPauseGame.Invoke();
  // The same request as the panel's pick button, which the touch screen shows beside the
  // crosshair.
  if (desktop.pickDown) UIMessageHub_Ingame::ConfirmPickItem.Invoke();
}

}  // namespace game
