#pragma once

#include "game/core/custom_event.h"
#include "game/player/player_types.h"

namespace game {

/// On-screen controls announcing themselves, and screens that lock the player's input.
struct InputMessageHub {
  InputMessageHub() = delete;

  static inline constinit CustomEvent<TouchHandler*> RegisterCtrlHandler;
  static inline constinit CustomEvent<SimpleButton*> RegisterButton;
  static inline constinit CustomEvent<> OnScreenUIOpen;
  static inline constinit CustomEvent<> OnScreenUIClose;
};

}  // namespace game
