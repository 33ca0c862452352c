#pragma once

#include <string_view>

#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"

namespace game {

/// The daily advert reward: on each entry into the main menu decides whether the reward is
/// there today (for a player who has finished a raid), shows or hides the menu's reward button,
/// opens the reward panel by itself once per manager lifetime, and grants 2000 coins and 2
/// revive credits once per day. Days are day-of-year numbers of the engine calendar's date.
class GameEventManager final : public ManagerSingleton<GameEventManager> {
 public:
  static constexpr int kRewardCoins = 2000;
  static constexpr int kRewardReviveCredits = 2;
  static constexpr float kAutoOpenDelaySeconds = 3.f;
  static constexpr std::string_view kOpenPanelCall = "OpenDailyAdPanel";

  /// Shows the reward button when the reward is there today and schedules the panel's first
  /// opening; hides the button otherwise.
  void CheckForToggleDailyEvent();
  /// Grants the reward unless it was taken today already.
  void OnPlayerGetDailyReward();

  bool IsShownAdRewardPanel() const { return isShownAdRewardPanel; }
  /// Whether the reward may be taken on `today` after the last one on `lastDay` (a day of the
  /// year, or -1 or 0 for never). Any other day than the stored one counts, so the reward comes
  /// back across the turn of the year and a clock set forward and back again never locks it.
  static bool IsRewardDay(int lastDay, int today) { return lastDay != today; }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;

 private:
  static int Today();
  void OpenDailyAdPanel();

  bool isShownAdRewardPanel = false;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
