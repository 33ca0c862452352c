#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"

namespace game {

/// The daily advert reward.
struct GameEventMessageHub {
  GameEventMessageHub() = delete;

  static constexpr std::string_view kHubName = "GameEventMessageHub";

  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(
      GetLastDailyAdRewardDay);  // day of the year, -1 for never
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerGetDailyAdReward);
};

}  // namespace game
