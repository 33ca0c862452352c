#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/hub_trace.h"

namespace game {

/// The player's settings as the settings panel changes them.
struct SettingMessageHub {
  SettingMessageHub() = delete;

  static constexpr std::string_view kHubName = "SettingMessageHub";

  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(OnAudioToggleChange);  // sound on
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnBgmVolumeChange);   // decibels
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnSfxVolumeChange);   // decibels
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnScreenViewSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnHandleViewSensitivityChange);
  // Per axis; a device's sensitivity above sets both of its axes.
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnScreenViewHorizontalSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnScreenViewVerticalSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnHandleViewHorizontalSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnHandleViewVerticalSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnMouseViewHorizontalSensitivityChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnMouseViewVerticalSensitivityChange);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(OnInvertVerticalChange);
  // Gamepad stick, fraction of full deflection.
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnHandleDeadZoneChange);
  // 0 off to 1 full, for the look pad and the gamepad
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnAimAssistStrengthChange);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(OnShowFrameRateChange);
  // Degrees, vertical.
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnFieldOfViewChange);
  // 0 still to 1 the design's motion.
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnScreenShakeScaleChange);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnViewKickScaleChange);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(OnGamepadRumbleChange);
  // "zh" or "en"
  static inline constinit CustomEvent<std::string_view> EXFIL_HUB_MEMBER(OnLanguageChange);
};

}  // namespace game
