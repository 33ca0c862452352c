/*
 * Turns pointer drags on the page's open area into turns of the showcase, and each late update
 * tells the showcase where that area lies on the canvas. Both paths go through Showcase(), which
 * keeps a handle to the component and searches the scene by name again once the handle no longer
 * resolves.
 */
#include "game/ui/menu/gun_showcase_drag_area_main_menu.h"

#include "engine/input/screen_mapping.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/menu/gun_show_case_main_menu.h"

namespace game {

GunShowCase_mainMenu* GunShowcaseDragArea_MainMenu::Showcase() {
  if (GunShowCase_mainMenu* showcase = m_Showcase.Get()) return showcase;
  // The showcase is a scene object of its own beside the menu's canvas.
  const engine::GameObject* object = engine::GameObject::Find(GunShowCase_mainMenu::kPrefab);
  GunShowCase_mainMenu* showcase =
      object != nullptr ? object->GetComponent<GunShowCase_mainMenu>() : nullptr;
  m_Showcase = engine::Handle<GunShowCase_mainMenu>::From(showcase);
  return showcase;
}

void GunShowcaseDragArea_MainMenu::OnBeginDrag(engine::PointerEventData&) {
  // The motion that began the drag arrives again as its first drag: only hold the idle turn.
  if (GunShowCase_mainMenu* showcase = Showcase()) showcase->Drag(glm::vec2(0.f));
}

void GunShowcaseDragArea_MainMenu::OnDrag(engine::PointerEventData& eventData) {
  if (GunShowCase_mainMenu* showcase = Showcase()) showcase->Drag(eventData.delta);
}

void GunShowcaseDragArea_MainMenu::OnEndDrag(engine::PointerEventData&) {}

void GunShowcaseDragArea_MainMenu::LateUpdate() {
  const auto* rect = GetComponent<engine::RectTransform>();
  GunShowCase_mainMenu* showcase = m_Showcase.Get();
  if (showcase == nullptr) showcase = Showcase();
  if (rect == nullptr || showcase == nullptr) return;
  const glm::vec2 canvas = engine::ScreenMapping::Current().CanvasSize();
  // A canvas without a size would make the divisions below meaningless, so the showcase keeps its
  // last frame.
  if (canvas.x <= 0.f || canvas.y <= 0.f) return;
  const auto corners = rect->GetWorldCorners();
  const glm::vec2 low{corners[0].x, corners[0].y};
  const glm::vec2 high{corners[2].x, corners[2].y};
  // Corners 0 and 2 are opposite, so their mean is the centre. On a 1000 by 500 canvas, corners
  // (250, 0) and (680, 500) give centre (0.465, 0.5) and size (0.43, 1).
  showcase->SetFrame((low + high) * 0.5f / canvas, (high - low) / canvas);
}

}  // namespace game
