/*
 * Offers and pays the daily reward by comparing the stored reward day with today. Entering the
 * main menu runs the check that sets the button and may schedule the panel; a claim tests the day
 * again, stores it, pays and reruns the same check.
 */
#include "game/raid/game_event_manager.h"

#include "engine/base/calendar.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"

namespace game {

void GameEventManager::OnInit() {
  isShownAdRewardPanel = false;
  m_Subscriptions.Listen(GlobalMessageHub::OnEnterMainMenu,
                         {this, &GameEventManager::CheckForToggleDailyEvent});
  m_Subscriptions.Listen(GameEventMessageHub::OnPlayerGetDailyAdReward,
                         {this, &GameEventManager::OnPlayerGetDailyReward});
}

void GameEventManager::OnDestroyIns() {
  m_Subscriptions.Clear();
}

int GameEventManager::Today() {
  return engine::Calendar::Today().DayOfYear();
}

void GameEventManager::CheckForToggleDailyEvent() {
  const int today = Today();
  const int last = GameEventMessageHub::GetLastDailyAdRewardDay.Invoke();
  if (!GlobalMessageHub::CheckIfPlayerExperienceGame.Invoke()) {
    UIMessageHub_MainMenu::ToggleDailyAdRewardBtn.Invoke(false);
    return;
  }
  const bool available = IsRewardDay(last, today);
  UIMessageHub_MainMenu::ToggleDailyAdRewardBtn.Invoke(available);
  // IsInvoking covers the seconds while an opening is pending and the flag covers the time after
  // it, so repeated menu entries do not open the panel twice.
  if (available && !isShownAdRewardPanel && !IsInvoking(kOpenPanelCall)) {
    Invoke(kOpenPanelCall, kAutoOpenDelaySeconds, [this] { OpenDailyAdPanel(); });
  }
}

void GameEventManager::OpenDailyAdPanel() {
  UIMessageHub_MainMenu::OpenDailyAdPanel.Invoke();
  isShownAdRewardPanel = true;
}

void GameEventManager::OnPlayerGetDailyReward() {
  const int today = Today();
  // The claim does not rely on the button being hidden: a repeated message on the same day stops
  // here.
  if (!IsRewardDay(GameEventMessageHub::GetLastDailyAdRewardDay.Invoke(), today)) return;
  // The day is stored before the final check reads it back, which is what turns the button off.
  GlobalMessageHub::ChangeGetAdRewardDay.Invoke(today);
  GlobalMessageHub::OnPlayerGainCoin.Invoke(kRewardCoins);
  GlobalMessageHub::OnPlayerGainReviveCreditCount.Invoke(kRewardReviveCredits);
  CheckForToggleDailyEvent();
}

}  // namespace game
