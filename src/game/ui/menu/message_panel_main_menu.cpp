/*
 * Runs the quantity dialog from the hub message that opens it to the hub request that leaves it.
 * OpenPanel stores the operation, the item and the limit, and the operation picks the title, the
 * icon and the factor. Slider moves then go through OnSliderValueChange, which keeps opCount and
 * the two number texts in step. ConfirmBtnPressed closes the dialog and sends opCount to the
 * request that matches curOpType; the dialog itself moves no items or coins.
 */
#include "game/ui/menu/message_panel_main_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/item_data_so.h"
#include "game/ui/menu/menu_text_format.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {

void MessagePanel_MainMenu::Awake() {
  BaseUIView::Awake();
  // Zero seconds: the dialog starts hidden with no visible fade.
  FadePopup(canG, false, 0.f, {});
  if (engine::Slider* slider = opSlider.Get()) {
    slider->SetWholeNumbers(true);
    slider->onValueChanged.AddListener(
        [self = engine::Handle<MessagePanel_MainMenu>::From(this)](float value) {
          if (MessagePanel_MainMenu* panel = self.Get()) panel->OnSliderValueChange(value);
        });
  }
}

void MessagePanel_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  OnActive.AddListener([this] { Fade(true); });
  OnInactive.AddListener([this] { Fade(false); });
  m_Hubs.Listen(UIMessageHub_MainMenu::OpenItemMessagePanel,
                {this, &MessagePanel_MainMenu::OpenPanel});
}

void MessagePanel_MainMenu::OpenPanel(const ItemDataSO* itemData, UIItemOperationType opType,
                                      int maxCount) {
  // A null item leaves the previous one in place. Buying revive credits needs no item, so that
  // operation passes the check below even if none was ever set.
  if (itemData != nullptr) opItemData = itemData;
  if (opType != UIItemOperationType::BuyReviveCredit && opItemData == nullptr) {
    engine::Log::Warning("MessagePanel_MainMenu: an item operation came without an item; ignored");
    return;
  }
  curOpType = opType;
  // A negative limit becomes 0. OnSliderValueChange clamps between 0 and this value, and
  // std::clamp requires the upper bound not to be below the lower.
  maxOpCount = std::max(maxCount, 0);
  opCount = 0;
  ToggleActive(true);
  if (engine::Slider* slider = opSlider.Get()) {
    slider->SetMinValue(0.f);
    slider->SetMaxValue(static_cast<float>(maxOpCount));
    slider->SetValue(0.f);
  }
  if (engine::Image* icon = infoIcon.Get()) {
    // Revive credits use a fixed sprite, even when an item from an earlier opening is still
    // stored.
    icon->SetSprite(opItemData != nullptr && opType != UIItemOperationType::BuyReviveCredit
                        ? opItemData->ItemIcon()
                        : std::string_view("1"));
  }
  // Transfers count weight and the other operations count coins. The item is not null in the cases
  // that read it, because the check above has returned otherwise.
  switch (opType) {
    case UIItemOperationType::Transfer2BackPack:
      ShowUnit(false, "放入背包", opItemData->UnitCapacity());
      break;
    case UIItemOperationType::Transfer2WareHouse:
      ShowUnit(false, "放入仓库", opItemData->UnitCapacity());
      break;
    case UIItemOperationType::Buy:
      ShowUnit(true, "购买", opItemData->Price());
      break;
    case UIItemOperationType::BuyReviveCredit:
      ShowUnit(true, "购买", kReviveCreditPrice);
      break;
    case UIItemOperationType::SellFromBackPack:
    case UIItemOperationType::SellFromWareHouse:
      ShowUnit(true, "出售", opItemData->SellPrice());
      break;
  }
  const engine::Slider* slider = opSlider.Get();
  // Called directly so the texts are written even if the slider did not move. It must follow the
  // switch, since the result uses the unitFactor set there. Without a slider the count is 0.
  OnSliderValueChange(slider != nullptr ? slider->value() : 0.f);
}

void MessagePanel_MainMenu::ShowUnit(bool coins, const char* title, int factor) {
  // Kept for OnSliderValueChange, which multiplies it by the count. Exactly one of the two icons
  // below is switched on.
  unitFactor = factor;
  if (engine::GameObject* icon = coinIcon.Get()) icon->SetActive(coins);
  if (engine::GameObject* icon = weightIcon.Get()) icon->SetActive(!coins);
  if (engine::Text* text = titleText.Get()) text->SetText(title);
}

void MessagePanel_MainMenu::OnSliderValueChange(float value) {
  // Rounds down and then limits: with a maximum of 5, a value of 3.7 gives 3 and a value of 9
  // gives 5.
  opCount = std::clamp(static_cast<int>(std::floor(value)), 0, maxOpCount);
  // Puts the slider on the count really used. A whole number within the limits passes the line
  // above unchanged, so handling it again gives the same count.
  if (engine::Slider* slider = opSlider.Get()) slider->SetValue(static_cast<float>(opCount));
  if (engine::Text* text = countText.Get()) {
    text->SetText(MenuFormat("{0}/<color=#808080>{1}</color>", {opCount, maxOpCount}));
  }
  if (engine::Text* text = infoResultText.Get()) {
    // Widened before multiplying, so a large count times a high price does not overflow int. Three
    // revive credits show 3 * 1000 = 3000.
    text->SetText(MenuFormat("{0}", {static_cast<long long>(opCount) * unitFactor}));
  }
}

void MessagePanel_MainMenu::ConfirmBtnPressed() {
  // A second tap while the dialog fades out finds it closed: the request goes once.
  if (!ActiveFlag()) return;
  // Copied before closing, so nothing that runs on closing can change the amount sent.
  const int count = opCount;
  ToggleActive(false);
  if (count <= 0) return;
  // The empty name can occur only for revive credits, whose request carries no item.
  const ItemNameE item = opItemData != nullptr ? opItemData->ItemName() : ItemNameE{};
  switch (curOpType) {
    case UIItemOperationType::Transfer2BackPack:
      ItemOperationMessageHub::RequestTransferItem2BackPack.Invoke(item, count);
      break;
    case UIItemOperationType::Transfer2WareHouse:
      ItemOperationMessageHub::RequestTransferItem2WareHouse.Invoke(item, count);
      break;
    case UIItemOperationType::SellFromBackPack:
      // Both sales use the same request; the inventory type tells it where the items are taken
      // from.
      ItemOperationMessageHub::RequestSellItem.Invoke(InventoryTypeE::Backpack, item, count);
      break;
    case UIItemOperationType::SellFromWareHouse:
      ItemOperationMessageHub::RequestSellItem.Invoke(InventoryTypeE::WareHouse, item, count);
      break;
    case UIItemOperationType::Buy:
      ItemOperationMessageHub::RequestBuyItem.Invoke(item, count);
      break;
    case UIItemOperationType::BuyReviveCredit:
      GlobalMessageHub::RequestBuyingReviveCredit.Invoke(count);
      break;
  }
}

void MessagePanel_MainMenu::Fade(bool shown) {
  // Stops the fade in progress first, or an opening and a closing would pull the same group in
  // opposite directions.
  KillTween(m_Fade);
  m_Fade = FadePopup(canG, shown, kFadeSeconds, engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
