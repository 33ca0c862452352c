/*
 * Shows one line of the store and turns a press on its buy button into a request for the quantity
 * dialog. Build assembles the widgets and wires the button; Init or InitAsReviveCredit then puts
 * the row in one of two modes by setting the item pointer and the flag together. The press handler
 * reads both, asks the hubs how many can be bought, and opens the dialog with that upper limit or
 * shows a short message. The purchase itself does not happen here.
 */
#include "game/ui/menu/store_item_grid_main_menu.h"

#include <algorithm>

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/item_data_so.h"
#include "game/ui/menu/menu_text_format.h"
#include "game/ui/menu/menu_types.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {
namespace {

using Align = engine::TextAlignment;

constexpr float kMessageSeconds = 1.f;
constexpr float kIconSide = 96.f;     // interface units
constexpr float kSideColumn = 190.f;  // interface units: price and button
constexpr float kTextLeft = 130.f;    // interface units: where the name starts
constexpr glm::vec2 kBuySize{160.f, 62.f};
constexpr glm::vec4 kRowColour{0.13f, 0.15f, 0.17f, 1.f};

void ShowMessage(const char* text) {
  GlobalMessageHub::ShowTheMessage.Invoke(MessageInfo(text, kMessageSeconds));
}

// A text spanning the row between `left` and the side column, `top` below the row's top.
engine::Text* RowText(const char* name, engine::Transform& row, float size, float top, float height,
                      glm::vec4 colour) {
  engine::Text* text = MenuText(name, row, "", size, {0.f, 1.f}, {0.f, 0.f}, {0.f, height},
                                Align::UpperLeft, colour);
  engine::RectTransform* rect = text->rectTransform();
  // Anchoring to both top corners makes the width follow the row, in place of the fixed anchor and
  // zero width given to MenuText.
  rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  rect->SetPivot({0.f, 1.f});
  // With stretched anchors this is added to the row's width: 130 + 190 + 10 = 330 is taken off,
  // which leaves 230 units in a row 560 wide.
  rect->SetSizeDelta({-(kTextLeft + kSideColumn + 10.f), height});
  rect->SetAnchoredPosition({kTextLeft, -top});
  return text;
}

}  // namespace

void StoreItemGrid_MainMenu::Init(const ItemDataSO& itemData) {
  // Only the address is kept, so the data must outlive the row; a later press reads the item's
  // name and price from it.
  curRepresentItemData = &itemData;
  asReviveCreditFlag = false;
  if (engine::Text* text = nameText.Get()) text->SetText(itemData.ItemDisplayName());
  if (engine::Text* text = descriptionText.Get()) text->SetText(itemData.Description());
  if (engine::Text* text = coinText.Get()) {
    text->SetText(MenuFormat("<sprite name=\"0\">{0}", {itemData.Price()}));
  }
  if (engine::Image* icon = itemIcon.Get()) icon->SetSprite(itemData.ItemIcon());
}

void StoreItemGrid_MainMenu::InitAsReviveCredit() {
  curRepresentItemData = nullptr;
  asReviveCreditFlag = true;
  if (engine::Text* text = nameText.Get()) text->SetText("复活点数");
  if (engine::Text* text = descriptionText.Get()) text->SetText("提供1次复活");
  // The price is written out here, so it has to change together with kReviveCreditPrice, which the
  // press handler uses.
  if (engine::Text* text = coinText.Get()) text->SetText("<sprite name=\"0\">1000");
  if (engine::Image* icon = itemIcon.Get()) icon->SetSprite(reviveIcon);
}

void StoreItemGrid_MainMenu::OnBuyButtonPressed() {
  // Credits take no warehouse space, so only the coins and the cap count: 12 affordable gives
  // min(12, 10) = 10, while 3 affordable gives 3.
  if (asReviveCreditFlag) {
    const int affordable = GlobalMessageHub::GetMaxBuyCount.Invoke(kReviveCreditPrice);
    if (affordable <= 0) {
      ShowMessage("硬币不足");
      return;
    }
    UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(
        nullptr, UIItemOperationType::BuyReviveCredit,
        std::min(affordable, kMaxReviveCreditsAtOnce));
    return;
  }
  const ItemDataSO* item = curRepresentItemData;
  // A row that neither Init nor InitAsReviveCredit has set up ends here, and the press does
  // nothing.
  if (item == nullptr) return;
  const int fit = ItemOperationMessageHub::CheckIfCanPutInItem.Invoke(item->ItemName(),
                                                                      InventoryTypeE::WareHouse);
  const int affordable = GlobalMessageHub::GetMaxBuyCount.Invoke(item->Price());
  // Both limits must allow at least one, and the smaller becomes the dialog's maximum: room for 5
  // and coins for 8 gives 5.
  if (fit > 0 && affordable > 0) {
    UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(item, UIItemOperationType::Buy,
                                                       std::min(fit, affordable));
  } else {
    // When there is neither room nor money, the full warehouse is reported, because the coins are
    // named only if fit is positive.
    ShowMessage(fit > 0 ? "硬币不足" : "仓库已满");
  }
}

bool StoreItemGrid_MainMenu::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  auto* rect = root.AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({560.f, kHeight});
  MenuShape(root, engine::SpriteShape::RoundedRect, kRowColour, false);
  engine::Transform& row = *root.transform();
  // Half the side is added to the margin of 20, so the x offset is 20 + 48 = 68 from the left
  // edge.
  engine::RectTransform* iconRect =
      MenuRect("Icon", row, {0.f, 0.5f}, {20.f + kIconSide * 0.5f, 0.f}, glm::vec2(kIconSide));
  auto* icon = iconRect->gameObject()->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  engine::Text* name = RowText("Name", row, 34.f, 14.f, 44.f, kMenuText);
  // One line: a long name runs on under the price rather than over the description.
  name->SetWrap(false);
  engine::Text* description = RowText("Description", row, 24.f, 62.f, 60.f, kMenuMuted);
  description->SetWrap(true);
  engine::Text* price = MenuText("Price", row, "", 32.f, {1.f, 1.f},
                                 {-kSideColumn * 0.5f - 10.f, -30.f}, {kSideColumn, 44.f});
  // The button shares the price's x offset, -(95 + 10) = -105 from the right edge, and its y
  // offset is 14 + 31 = 45 up from the bottom.
  engine::Button* buy =
      MenuButton("BuyButton", row, "购买", {1.f, 0.f},
                 {-kSideColumn * 0.5f - 10.f, 14.f + kBuySize.y * 0.5f}, kBuySize);
  auto* grid = root.AddComponent<StoreItemGrid_MainMenu>();
  grid->nameText = engine::Handle<engine::Text>::From(name);
  grid->descriptionText = engine::Handle<engine::Text>::From(description);
  grid->coinText = engine::Handle<engine::Text>::From(price);
  grid->itemIcon = engine::Handle<engine::Image>::From(icon);
  OnClick(*buy, grid, &StoreItemGrid_MainMenu::OnBuyButtonPressed);
  return true;
}

}  // namespace game
