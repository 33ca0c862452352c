#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/hub_trace.h"
#include "game/player/player_types.h"

namespace game {

/// On-screen controls announcing themselves, and screens that lock the player's input.
struct InputMessageHub {
  InputMessageHub() = delete;

  static constexpr std::string_view kHubName = "InputMessageHub";

  static inline constinit CustomEvent<TouchHandler*> EXFIL_HUB_MEMBER(RegisterCtrlHandler);
  static inline constinit CustomEvent<SimpleButton*> EXFIL_HUB_MEMBER(RegisterButton);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnScreenUIOpen);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnScreenUIClose);
};

}  // namespace game
