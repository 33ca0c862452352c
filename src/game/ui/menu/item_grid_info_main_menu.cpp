/*
 * Runs the action pop-up of a tapped storage cell and turns its two buttons into requests for the
 * quantity dialog. Hub messages show and hide it: showing copies the cell's stock, writes the
 * labels and places the panel before activating it, and the activation events drive the fade. Both
 * button handlers work from that copy, do nothing while the pop-up is inactive, and end by raising
 * the hide message.
 */
#include "game/ui/menu/item_grid_info_main_menu.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/item_data_so.h"
#include "game/ui/menu/item_grid_main_menu.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/menu/menu_types.h"

namespace game {
namespace {

constexpr float kMessageSeconds = 1.f;

InventoryTypeE Other(InventoryTypeE type) {
  return type == InventoryTypeE::Backpack ? InventoryTypeE::WareHouse : InventoryTypeE::Backpack;
}

}  // namespace

void ItemGridInfo_MainMenu::Awake() {
  BaseUIView::Awake();
  // Asks for the hidden state with a zero duration, so the pop-up does not start with a timed
  // fade.
  FadePopup(canG, false, 0.f, {});
}

void ItemGridInfo_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  OnActive.AddListener([this] { Fade(true); });
  OnInactive.AddListener([this] { Fade(false); });
  m_Hubs.Listen(UIMessageHub_MainMenu::ShowGridInfo, {this, &ItemGridInfo_MainMenu::ShowGridInfo});
  m_Hubs.Listen(UIMessageHub_MainMenu::HideGridInfo, {this, &ItemGridInfo_MainMenu::HideGridInfo});
}

void ItemGridInfo_MainMenu::ShowGridInfo(InventoryTypeE type, ItemGrid_MainMenu* grid) {
  // A cell that was never filled has no stock to act on; the pop-up then keeps its earlier state.
  if (grid == nullptr || !grid->curRepresentItemIns) return;
  representInventoryType = type;
  // Copied before the item data is taken from it, so refilling the pooled cell cannot change what
  // the buttons act on.
  representItemIns = grid->curRepresentItemIns;
  representItem = representItemIns->ItemData();
  if (engine::Text* text = upperButtonText.Get()) {
    text->SetText(type == InventoryTypeE::Backpack ? "放入仓库" : "放入背包");
  }
  if (engine::Text* text = lowerButtonText.Get()) text->SetText("出售");
  if (engine::Text* text = itemNameText.Get()) text->SetText(representItem->ItemDisplayName());
  PlaceAt(*grid);
  ToggleActive(true);
}

void ItemGridInfo_MainMenu::PlaceAt(const ItemGrid_MainMenu& grid) {
  engine::RectTransform* rect = rectT.Get();
  const engine::RectTransform* cell = grid.rectT.Get();
  const engine::RectTransform* parent = rect != nullptr ? rect->parentRect() : nullptr;
  if (rect == nullptr || cell == nullptr || parent == nullptr) return;
  const glm::vec3 corner = cell->GetWorldCorners()[3] + offset;
  glm::vec2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *parent, {corner.x, corner.y}, local)) {
    return;
  }
  // Kept on the screen: a cell at the right or bottom edge opens its pop-up inward.
  const engine::Rect area = parent->rect();
  // The pivot is the top-left corner, so the width limits the right side and the height the
  // bottom. With an area of -960..960 by -540..540 and a 300 by 200 pop-up, x stays within
  // -960..660 and y within -340..540. The inner max and min keep the bounds in order, as
  // std::clamp requires, when the pop-up is larger than the area.
  const glm::vec2 size = rect->rect().size();
  local.x = std::clamp(local.x, area.min.x, std::max(area.min.x, area.max.x - size.x));
  local.y = std::clamp(local.y, std::min(area.max.y, area.min.y + size.y), area.max.y);
  rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect->SetPivot({0.f, 1.f});
  // With both anchors at the parent's centre the position counts from there, so the centre is
  // subtracted from the local point.
  rect->SetAnchoredPosition(local - parent->rect().center());
}

void ItemGridInfo_MainMenu::LeftButtonTriggered() {
  if (!ActiveFlag() || !representItemIns) return;
  const InventoryTypeE target = Other(representInventoryType);
  const int fit =
      ItemOperationMessageHub::CheckIfCanPutInItem.Invoke(representItem->ItemName(), target);
  if (fit <= 0) {
    GlobalMessageHub::ShowTheMessage.Invoke(
        MessageInfo(representInventoryType == InventoryTypeE::Backpack ? "仓库已满" : "背包已满",
                    kMessageSeconds));
  } else {
    // The dialog's limit is the smaller of room and stock: room for 5 with 12 held offers 5, room
    // for 20 offers 12.
    UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(
        representItem,
        representInventoryType == InventoryTypeE::Backpack ? UIItemOperationType::Transfer2WareHouse
                                                           : UIItemOperationType::Transfer2BackPack,
        std::min(fit, representItemIns->ItemCount()));
  }
  UIMessageHub_MainMenu::HideGridInfo.Invoke();
}

void ItemGridInfo_MainMenu::RightButtonTriggered() {
  if (!ActiveFlag() || !representItemIns) return;
  // A sale needs no room elsewhere, so the whole stock is the limit.
  UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(
      representItem,
      representInventoryType == InventoryTypeE::Backpack ? UIItemOperationType::SellFromBackPack
                                                         : UIItemOperationType::SellFromWareHouse,
      representItemIns->ItemCount());
  UIMessageHub_MainMenu::HideGridInfo.Invoke();
}

void ItemGridInfo_MainMenu::Fade(bool shown) {
  // Stops the running fade first, so a quick show and hide do not both drive the same canvas
  // group.
  KillTween(m_Fade);
  m_Fade = FadePopup(canG, shown, kFadeSeconds, engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
