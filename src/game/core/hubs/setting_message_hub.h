#pragma once

#include "game/core/custom_event.h"

namespace game {

/// The player's settings as the settings panel changes them.
struct SettingMessageHub {
  SettingMessageHub() = delete;

  static inline constinit CustomEvent<bool> OnAudioToggleChange;  // sound on
  static inline constinit CustomEvent<float> OnBgmVolumeChange;   // decibels
  static inline constinit CustomEvent<float> OnSfxVolumeChange;   // decibels
  static inline constinit CustomEvent<float> OnScreenViewSensitivityChange;
  static inline constinit CustomEvent<float> OnHandleViewSensitivityChange;
};

}  // namespace game
