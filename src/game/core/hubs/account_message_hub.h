/*
 * Lets code that raises login and logout events reach listeners through shared static members,
 * with no hub object; none of the events carries arguments.
 */
#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/hub_trace.h"

namespace game {

/// Account login and play-time compliance.
struct AccountMessageHub {
  AccountMessageHub() = delete;

  // Must stay above the events: EXFIL_HUB_MEMBER reads it by this exact name in their
  // initialisers.
  static constexpr std::string_view kHubName = "AccountMessageHub";

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestLogin);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnLoginSuccess);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnLogOut);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnLoginAndAntiAddictSuccess);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(ShowLoginBtn);
};

}  // namespace game
