#pragma once

#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/player/desktop_input.h"
#include "game/player/player_component.h"

namespace game {

class SimpleButton;
class TouchHandler;

/// The player's input: collects the raid's touch areas and buttons as they announce
/// themselves, and once per frame copies them, together with the desktop controls, into the
/// player's input fields. Screens that cover the game lock it; so does death.
class PlayerInput final : public PlayerComponent {
 public:
  /// Mouse motion counts like finger motion on the look pad with this sensitivity.
  static constexpr float kMouseLookSensitivity = 5.f;
  /// Look input of a fully deflected right stick, before the handle sensitivity setting.
  static constexpr float kGamepadLookSpeed = 100.f;

  void OnEntityStart() override;

  bool IsMobile() const { return isMobile; }
  bool LockFlag() const { return lockFlag; }
  /// Locked by a screen, or the player is dead.
  bool IsLocked();
  float SettingHandleViewSens() const { return settingHandleViewSens; }
  float SettingScreenViewSens() const { return settingScreenViewSens; }
  /// Sensitivity per axis (x horizontal, y vertical) of each device.
  glm::vec2 ScreenViewAxes() const { return m_ScreenAxes; }
  glm::vec2 HandleViewAxes() const { return m_HandleAxes; }
  glm::vec2 MouseViewAxes() const { return m_MouseAxes; }
  bool InvertVertical() const { return m_InvertVertical; }
  float StickDeadZone() const { return m_Desktop.StickDeadZone(); }
  TouchHandler* MoveHandler() const { return moveHandler.Get(); }
  TouchHandler* FireHandler() const { return fireHandler.Get(); }
  TouchHandler* ViewHandler() const { return viewHandler.Get(); }

  void RegisterCtrlHandler(TouchHandler* handler);
  void RegisterButton(SimpleButton* button);
  void OnScreenUIOpen();
  void OnScreenUIClose();
  void OnScreenViewSensitivityChange(float value);
  void OnHandleViewSensitivityChange(float value);
  void OnScreenViewHorizontalSensitivityChange(float value) { m_ScreenAxes.x = value; }
  void OnScreenViewVerticalSensitivityChange(float value) { m_ScreenAxes.y = value; }
  void OnHandleViewHorizontalSensitivityChange(float value) { m_HandleAxes.x = value; }
  void OnHandleViewVerticalSensitivityChange(float value) { m_HandleAxes.y = value; }
  void OnMouseViewHorizontalSensitivityChange(float value) { m_MouseAxes.x = value; }
  void OnMouseViewVerticalSensitivityChange(float value) { m_MouseAxes.y = value; }
  void OnInvertVerticalChange(bool value) { m_InvertVertical = value; }
  void OnHandleDeadZoneChange(float value) { m_Desktop.SetStickDeadZone(value); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// What a lock takes away: the look, the trigger and this frame's presses.
  void ApplyLock();

  bool isMobile = false;
  engine::Handle<TouchHandler> moveHandler;
  engine::Handle<TouchHandler> fireHandler;
  engine::Handle<TouchHandler> viewHandler;
  engine::Handle<SimpleButton> reloadButton;
  engine::Handle<SimpleButton> crouchButton;
  engine::Handle<SimpleButton> jumpButton;
  engine::Handle<SimpleButton> aimButton;
  engine::Handle<SimpleButton> backpackButton;
  engine::Handle<SimpleButton> fireButton;
  bool lockFlag = false;
  bool m_WarnedNonFinite = false;
  float settingHandleViewSens = 0.4f;
  float settingScreenViewSens = 0.4f;
  glm::vec2 m_ScreenAxes{0.4f};
  glm::vec2 m_HandleAxes{0.4f};
  glm::vec2 m_MouseAxes{0.4f};
  bool m_InvertVertical = false;
  DesktopInput m_Desktop;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
