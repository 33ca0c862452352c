/*
 * Shows one inventory as a list of pooled cells with a capacity bar above the same data. A refresh
 * message for that inventory makes RefreshContent take a snapshot, refill the cells it already
 * has, request more through RequestGrid when they run out and return the surplus. A click on a
 * cell is remembered and passed on as a request for the info pop-up.
 */
#include "game/ui/menu/item_grid_bar_main_menu.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/item_instance.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/ui/menu/capacity_bar_main_menu.h"
#include "game/ui/menu/item_grid_main_menu.h"

namespace game {

void ItemGridBar_MainMenu::EventRegister() {
  m_Hubs.Listen(UIMessageHub_MainMenu::OnItemGridClicked,
                {this, &ItemGridBar_MainMenu::OnItemGridClicked});
  // The message is chosen once, at registration, so representInventoryType must be set before
  // then. Any type other than WareHouse follows the backpack's message.
  m_Hubs.Listen(representInventoryType == InventoryTypeE::WareHouse
                    ? ItemOperationMessageHub::CallRefreshWareHouseUI
                    : ItemOperationMessageHub::CallRefreshBackpackUI,
                {this, &ItemGridBar_MainMenu::RefreshContent});
}

void ItemGridBar_MainMenu::OnItemGridClicked(InventoryTypeE type, ItemGrid_MainMenu* grid) {
  // Clicks from all inventories arrive on the same message, so those of another type are dropped
  // here.
  if (type != representInventoryType || grid == nullptr) return;
  curSelectedItemGrid = engine::Handle<ItemGrid_MainMenu>::From(grid);
  UIMessageHub_MainMenu::ShowGridInfo.Invoke(type, grid);
}

// Takes a cell from the pool and places it under the content root, or returns null when there is
// no pool manager, no copy or no ItemGrid_MainMenu on the copy.
ItemGrid_MainMenu* ItemGridBar_MainMenu::RequestGrid() {
  PoolManager* pools = PoolManager::Instance();
  PoolableObject* po = pools != nullptr ? pools->RequestFromPool(itemGridRef) : nullptr;
  auto* grid = po != nullptr ? dynamic_cast<ItemGrid_MainMenu*>(po->MonoComp()) : nullptr;
  if (grid == nullptr) {
    // Handed back, so the pool does not lose a copy that cannot serve as a cell.
    if (po != nullptr) po->InitiativeReturn();
    return nullptr;
  }
  if (engine::RectTransform* content = contentRoot.Get()) {
    grid->transform()->SetParent(content->transform(), false);
  }
  grid->transform()->SetLocalScale(glm::vec3(1.f));
  if (engine::RectTransform* rect = grid->rectT.Get()) rect->Refresh();
  return grid;
}

void ItemGridBar_MainMenu::RefreshContent() {
  // Without an item manager the query answers an empty snapshot: the list shows no cells.
  const ItemStorageInfo info =
      ItemOperationMessageHub::RequestItemStorageInfo.Invoke(representInventoryType);
  if (CapacityBar_MainMenu* bar = capacityDisplay.Get()) {
    bar->Show(info.ConsumedCapacity(), info.SumCapacity());
  }
  // Cells destroyed with their pool are forgotten rather than refilled.
  std::erase_if(curItemGridList, [](const engine::Handle<ItemGrid_MainMenu>& grid) {
    return grid.Get() == nullptr;
  });
  std::size_t shown = 0;
  bool missedCell = false;
  for (const ItemInstance* instance : info.ItemList()) {
    if (instance == nullptr || instance->ItemData() == nullptr) continue;
    // Cells are reused by position. With three cells and five items, three are refilled and two
    // requested; with three cells and one item, one is refilled and two go back to the pool.
    ItemGrid_MainMenu* grid =
        shown < curItemGridList.size() ? curItemGridList[shown].Get() : nullptr;
    if (grid == nullptr) {
      grid = RequestGrid();
      if (grid == nullptr) {
        missedCell = true;
        // `shown` does not advance for a missed item, so the cells in use stay contiguous. The
        // flag gives one warning per refresh rather than one per item.
        continue;
      }
      curItemGridList.push_back(engine::Handle<ItemGrid_MainMenu>::From(grid));
    }
    grid->InitGrid(representInventoryType, *instance);
    ++shown;
  }
  if (missedCell) {
    engine::Log::Warning("ItemGridBar_MainMenu: no cell from pool " + itemGridRef +
                         "; some items are not shown");
  }
  // The surplus goes back from the end, so the cells kept stay in place.
  while (curItemGridList.size() > shown) {
    if (ItemGrid_MainMenu* grid = curItemGridList.back().Get()) {
      if (PoolableObject* po = grid->poComp.Get()) po->InitiativeReturn();
    }
    curItemGridList.pop_back();
  }
}

}  // namespace game
