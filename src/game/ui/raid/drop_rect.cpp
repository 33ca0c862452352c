#include "game/ui/raid/drop_rect.h"

#include "engine/scene/game_object.h"
#include "game/ui/raid/item_scroll.h"

namespace game {

void DropRect::OnDrop(engine::PointerEventData& eventData) {
  // Only the list's own entries are dropped here; any other drag passing over is ignored.
  engine::GameObject* dragged = eventData.pointerDrag.Get();
  ItemScroll* list = dragged != nullptr ? dragged->GetComponent<ItemScroll>() : nullptr;
  if (list != nullptr) list->DropDraggedItemStack();
}

}  // namespace game
