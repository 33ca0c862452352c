#pragma once

#include "game/core/custom_event.h"
#include "game/core/custom_func.h"

namespace game {

/// The daily advert reward.
struct GameEventMessageHub {
  GameEventMessageHub() = delete;

  static inline constinit CustomFunc<int> GetLastDailyAdRewardDay;  // day of the year, -1 for never
  static inline constinit CustomEvent<> OnPlayerGetDailyAdReward;
};

}  // namespace game
