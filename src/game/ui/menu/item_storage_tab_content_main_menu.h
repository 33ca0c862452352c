#pragma once

#include "engine/scene/handle.h"
#include "game/ui/menu/base_ui_view.h"

namespace game {

class ItemGridBar_MainMenu;

/// The storage page's content: opening the page refills both storage lists.
class ItemStorageTabContent_MainMenu final : public BaseUIContent {
 public:
  engine::Handle<ItemGridBar_MainMenu> warehouseGridBar;
  engine::Handle<ItemGridBar_MainMenu> backpackGridBar;

  void RefreshContent() override;
};

}  // namespace game
