#pragma once

#include "engine/scene/handle.h"
#include "game/save/save_records.h"
#include "game/ui/menu/base_ui_view.h"

namespace engine {
class Slider;
class Toggle;
class Transform;
}  // namespace engine

namespace game {

class SettingPages;

/// Sound and look settings. The controls show the saved record whenever the page opens; each
/// change is raised at once, so the mixer and the look input follow it while the finger moves,
/// and the save-data manager stores it.
class SettingPanel final : public BaseUIContent {
 public:
  static constexpr float kMinVolume = -80.f;  // decibels
  static constexpr float kMaxVolume = 20.f;   // decibels
  static constexpr float kMinSensitivity = 0.2f;
  static constexpr float kMaxSensitivity = 1.2f;
  static constexpr float kMinDeadZone = 0.f;   // of full stick deflection
  static constexpr float kMaxDeadZone = 0.5f;  // of full stick deflection
  static constexpr float kMinAimAssist = 0.f;  // off
  static constexpr float kMaxAimAssist = 1.f;  // full
  static constexpr float kMinFieldOfView = PlayerSettingSaveData::kMinFieldOfView;  // degrees
  static constexpr float kMaxFieldOfView = PlayerSettingSaveData::kMaxFieldOfView;  // degrees
  static constexpr float kMinComfortScale = PlayerSettingSaveData::kMinComfortScale;
  static constexpr float kMaxComfortScale = PlayerSettingSaveData::kMaxComfortScale;

  static constexpr float kWidth = 1420.f;  // interface units: two columns of rows

  /// The panel with its tabs and pages of switches and sliders, as tall as five rows
  /// `rowHeight` apart, centred in `parent`, its controls bound. The menu's settings page and
  /// the raid's pause screen show the same one. A new setting is one row on its page (see
  /// `SettingPages::AddRow` and its typed forms), made here.
  static SettingPanel* Build(engine::Transform& parent, float rowHeight);

  engine::Handle<SettingPages> pageView;

  engine::Handle<engine::Toggle> audioToggle;
  engine::Handle<engine::Slider> bgmSlier;
  engine::Handle<engine::Slider> sfxSlider;
  engine::Handle<engine::Slider> screenSensitivitySlider;
  engine::Handle<engine::Slider> handleSensitivitySlider;
  engine::Handle<engine::Toggle> invertVerticalToggle;
  engine::Handle<engine::Slider> deadZoneSlider;
  engine::Handle<engine::Slider> screenHorizontalSlider;
  engine::Handle<engine::Slider> screenVerticalSlider;
  engine::Handle<engine::Slider> handleHorizontalSlider;
  engine::Handle<engine::Slider> handleVerticalSlider;
  engine::Handle<engine::Slider> mouseHorizontalSlider;
  engine::Handle<engine::Slider> mouseVerticalSlider;
  engine::Handle<engine::Slider> aimAssistSlider;
  engine::Handle<engine::Toggle> gamepadRumbleToggle;
  engine::Handle<engine::Slider> fieldOfViewSlider;
  engine::Handle<engine::Slider> screenShakeSlider;
  engine::Handle<engine::Slider> viewKickSlider;
  engine::Handle<engine::Toggle> frameRateToggle;

  void RefreshContent() override;
  /// The same for a panel shown outside the menu's pages (the raid's pause screen).
  void ForceRefreshContent() { RefreshContent(); }

  void OnAudioToggleChange(bool value);
  void OnBgmVolumeChange(float value);
  void OnSfxVolumeChange(float value);
  void OnScreenViewSensitivityChange(float value);
  void OnHandleViewSensitivityChange(float value);
  void OnScreenViewHorizontalSensitivityChange(float value);
  void OnScreenViewVerticalSensitivityChange(float value);
  void OnHandleViewHorizontalSensitivityChange(float value);
  void OnHandleViewVerticalSensitivityChange(float value);
  void OnMouseViewHorizontalSensitivityChange(float value);
  void OnMouseViewVerticalSensitivityChange(float value);
  void OnInvertVerticalChange(bool value);
  void OnHandleDeadZoneChange(float value);
  void OnAimAssistStrengthChange(float value);
  void OnGamepadRumbleChange(bool value);
  void OnFieldOfViewChange(float value);
  void OnScreenShakeScaleChange(float value);
  void OnViewKickScaleChange(float value);
  void OnShowFrameRateChange(bool value);

  /// Wires the controls' change callbacks to the handlers above and sets their ranges.
  void BindControls();
};

}  // namespace game
