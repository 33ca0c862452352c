#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"

namespace game {

class GunShowCase_mainMenu;

/// The open part of the gunsmith page through which the showcase is seen: a finger or the mouse
/// dragged across it turns the gun, and the showcase frames the gun inside it on any screen.
class GunShowcaseDragArea_MainMenu final : public engine::Component,
                                           public engine::IBeginDragHandler,
                                           public engine::IDragHandler,
                                           public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void LateUpdate() override;

 private:
  GunShowCase_mainMenu* Showcase();

  engine::Handle<GunShowCase_mainMenu> m_Showcase;
};

}  // namespace game
