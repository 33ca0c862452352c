/*
 * Passes a page refresh on to both storage lists, skipping a list whose handle no longer resolves.
 */
#include "game/ui/menu/item_storage_tab_content_main_menu.h"

#include "game/ui/menu/item_grid_bar_main_menu.h"

namespace game {

void ItemStorageTabContent_MainMenu::RefreshContent() {
  for (const engine::Handle<ItemGridBar_MainMenu>& handle : {warehouseGridBar, backpackGridBar}) {
    if (ItemGridBar_MainMenu* bar = handle.Get()) bar->RefreshContent();
  }
}

}  // namespace game
