#pragma once

#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"
#include "game/items/item_types.h"
#include "game/ui/menu/base_ui_view.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class ItemGrid_MainMenu;

/// The layer behind an item's action pop-up: while the pop-up is open it catches every tap
/// elsewhere, and such a tap closes the pop-up instead of reaching what lies below.
class InfoBlockLayer_MainMenu final : public BaseUIView, public engine::IPointerClickHandler {
 public:
  engine::Handle<engine::CanvasGroup> canG;

  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void EventRegister() override;

 private:
  void OnShowGridInfo(InventoryTypeE type, ItemGrid_MainMenu* grid);
  void OnHideGridInfo() { SetBlocking(false); }
  void SetBlocking(bool on);
};

}  // namespace game
