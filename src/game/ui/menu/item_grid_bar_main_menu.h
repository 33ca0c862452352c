#pragma once

#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "game/items/item_types.h"
#include "game/ui/menu/base_ui_view.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class CapacityBar_MainMenu;
class ItemGrid_MainMenu;

/// The list of one storage (warehouse or backpack) on the storage page: a cell per item kind
/// held, in the storage's own order, and its capacity bar. It refills itself from the item
/// manager's snapshot when its page opens and whenever that storage changes; a tap on one of
/// its cells opens the action pop-up.
class ItemGridBar_MainMenu final : public BaseUIContent {
 public:
  InventoryTypeE representInventoryType = InventoryTypeE::WareHouse;
  float dragAngleThreshold = 50.f;  // degrees; kept with the authored settings, nothing reads it
  engine::Handle<CapacityBar_MainMenu> capacityDisplay;
  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::RectTransform> contentRoot;  // the cells' parent
  engine::Handle<engine::ScrollRect> scrollRect;
  std::vector<engine::Handle<ItemGrid_MainMenu>> curItemGridList;
  std::string itemGridRef;  // pool GUID of the cell
  engine::Handle<ItemGrid_MainMenu> curSelectedItemGrid;

  void RefreshContent() override;
  int ShownCount() const { return static_cast<int>(curItemGridList.size()); }

 protected:
  void EventRegister() override;

 private:
  void OnItemGridClicked(InventoryTypeE type, ItemGrid_MainMenu* grid);
  ItemGrid_MainMenu* RequestGrid();
};

}  // namespace game
