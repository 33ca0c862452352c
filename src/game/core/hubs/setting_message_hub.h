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
};

}  // namespace game
