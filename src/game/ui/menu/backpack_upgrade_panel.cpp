/*
 * Shows the backpack's level with the capacity and price of the next one, and sells that step for
 * coins. Refresh runs at Awake and on each capacity-upgraded event, and leaves m_Upgradable and
 * upgradePrice behind for the button handler. A press checks the balance, then opens a
 * confirmation whose callback sends the actual upgrade request.
 */
#include "game/ui/menu/backpack_upgrade_panel.h"

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_text_format.h"

namespace game {
namespace {

constexpr float kMessageSeconds = 1.f;

// A free function that holds no panel state, so the confirmation's callback does not depend on the
// panel still existing.
void RequestUpgrade() {
  GlobalMessageHub::RequestUpgradeBackpackCapacityByCoins.Invoke();
}

}  // namespace

void BackpackUpgradePanel::Awake() {
  m_Hubs.Listen(ItemOperationMessageHub::OnBackpackCapacityUpgraded,
                {this, &BackpackUpgradePanel::Refresh});
  Refresh();
}

void BackpackUpgradePanel::Refresh() {
  const int level = GlobalMessageHub::RequestCurBackpackLevel.Invoke();
  if (engine::Text* text = levelText.Get()) text->SetText(MenuFormat("当前等级LV {0}", {level}));
  // With kMaxLevel at 2, level 1 still offers level 2, while level 2 takes the other branch and
  // never queries a level 3.
  m_Upgradable = level >= 0 && level < kMaxLevel;
  if (m_Upgradable) {
    const BackpackUpgradeInfo next = GlobalMessageHub::RequestBackpackUpgradeInfo.Invoke(level + 1);
    // Kept so that the coin check and the confirmation use the same price the text shows.
    upgradePrice = next.price;
    if (engine::Text* text = descText.Get()) {
      text->SetText(MenuFormat("下一级负重<sprite name=\"2\">{0}\n需花费<sprite name=\"0\">{1}",
                               {next.capacity, next.price}));
    }
  } else {
    upgradePrice = 0;
    if (engine::Text* text = descText.Get()) text->SetText("已达最大等级");
  }
  if (engine::GameObject* button = coinUpgradeBtn.Get()) button->SetActive(m_Upgradable);
}

void BackpackUpgradePanel::OnUpGradeByCoinsBtnPressed() {
  // The button is gone at the top level; a press that still arrives buys nothing.
  if (!m_Upgradable) return;
  if (!GlobalMessageHub::CheckIfHaveSoMuchCoin.Invoke(upgradePrice)) {
    GlobalMessageHub::ShowTheMessage.Invoke(MessageInfo("硬币不足", kMessageSeconds));
    return;
  }
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke(
      "升级背包", MenuFormat("是否花费<sprite name=\"0\">{0}升级", {upgradePrice}),
      &RequestUpgrade);
}

}  // namespace game
