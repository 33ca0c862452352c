#pragma once

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace game {

/// The area beside the backpack's list that takes an entry dragged out of it: the entry's
/// whole stack is dropped.
class DropRect final : public engine::Component, public engine::IDropHandler {
 public:
  void OnDrop(engine::PointerEventData& eventData) override;
};

}  // namespace game
