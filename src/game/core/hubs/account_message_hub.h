#pragma once

#include "game/core/custom_event.h"

namespace game {

/// Account login and play-time compliance.
struct AccountMessageHub {
  AccountMessageHub() = delete;

  static inline constinit CustomEvent<> RequestLogin;
  static inline constinit CustomEvent<> OnLoginSuccess;
  static inline constinit CustomEvent<> OnLogOut;
  static inline constinit CustomEvent<> OnLoginAndAntiAddictSuccess;
  static inline constinit CustomEvent<> ShowLoginBtn;
};

}  // namespace game
