/*
 * Changes the coins, revive credits, experienced flag and ad-reward day held in
 * playerStatsSaveData. A mutator tests its input, updates the record in memory and then calls
 * SavePlayerStatsData; when nothing would change it returns early, with no event and no save. Coin
 * changes and credit gains also reach the main-menu hub, once the field holds its new total.
 */
#include "game/save/player_save_data_manager.h"

#include <algorithm>
#include <limits>

#include "game/core/hubs/ui_message_hub_main_menu.h"

namespace game {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// Adds a positive `amount` to `field`, stopping at the largest int; returns what was really
// added (0 for an amount of 0 or less, which is ignored).
int SaturatingGain(int& field, int amount) {
  if (amount <= 0) return 0;
  const int before = field;
  // Summed as long long, because an int sum could overflow. From kIntMax - 5, an amount of 10
  // stops at kIntMax and returns 5.
  const long long sum = static_cast<long long>(before) + amount;
  field = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), kIntMax));
  return field - before;
}

}  // namespace

void PlayerSaveDataManager::GainCoins(int opCount) {
  const int gained = SaturatingGain(playerStatsSaveData.coins, opCount);
  if (gained == 0) return;
  // The signed change goes first and the new total second; ConsumeCoins sends its change as a
  // negative number.
  UIMessageHub_MainMenu::OnCoinCountChange.Invoke(gained, playerStatsSaveData.coins);
  SavePlayerStatsData();
}

bool PlayerSaveDataManager::ConsumeCoins(int opCount) {
  if (opCount < 0) return false;  // a negative price would be a gain in disguise
  if (playerStatsSaveData.coins < opCount) return false;
  if (opCount == 0) return true;
  playerStatsSaveData.coins -= opCount;
  UIMessageHub_MainMenu::OnCoinCountChange.Invoke(-opCount, playerStatsSaveData.coins);
  SavePlayerStatsData();
  return true;
}

int PlayerSaveDataManager::GetMaxBuyCount(int price) const {
  if (price <= 0) return 0;
  // The remainder is dropped: 250 coins at a price of 100 give 2.
  return playerStatsSaveData.coins / price;
}

void PlayerSaveDataManager::PlayerGainReviveCredit(int gainCount) {
  const int gained = SaturatingGain(playerStatsSaveData.reviveCredit, gainCount);
  if (gained == 0) return;
  UIMessageHub_MainMenu::OnReviveCreditChange.Invoke(gained, playerStatsSaveData.reviveCredit);
  SavePlayerStatsData();
}

bool PlayerSaveDataManager::ConsumeReviveCredit() {
  if (playerStatsSaveData.reviveCredit <= 0) return false;
  playerStatsSaveData.reviveCredit -= 1;
  SavePlayerStatsData();
  return true;
}

void PlayerSaveDataManager::BuyingReviveCredit(int count) {
  if (count <= 0) return;
  const long long cost = static_cast<long long>(count) * kReviveCreditPrice;
  if (cost > kIntMax) return;  // more than any balance can hold
  // Credits are added only once the coins are taken, so a balance that is too small leaves both
  // unchanged.
  if (ConsumeCoins(static_cast<int>(cost))) PlayerGainReviveCredit(count);
}

void PlayerSaveDataManager::OnPlayerHasExperienceTheGame() {
  if (playerStatsSaveData.isExperiencedGame) return;
  playerStatsSaveData.isExperiencedGame = true;
  SavePlayerStatsData();
}

void PlayerSaveDataManager::ChangePlayerGetAdRewardDay(int day) {
  if (playerStatsSaveData.lastDailyAdRewardGetDay == day) return;
  playerStatsSaveData.lastDailyAdRewardGetDay = day;
  SavePlayerStatsData();
}

}  // namespace game
