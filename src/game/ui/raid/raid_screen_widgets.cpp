/*
 * Supplies the canvas, backdrop, plates and buttons for the raid's full screens, on top of the
 * raid_panel helpers. Those helpers make images that ignore touches, so the functions here turn
 * raycasts back on where a surface must catch them.
 */
#include "game/ui/raid/raid_screen_widgets.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game::raid_screen {
namespace {

constexpr glm::vec2 kCenter{0.5f, 0.5f};

}  // namespace

// The root comes back inactive, so a caller can add the whole screen before activating it. It can
// also be null, which callers must check.
engine::GameObject* MakeCanvas(const char* name, int sortingOrder) {
  engine::GameObject* root = engine::GameObject::Create(name);
  if (root == nullptr) return nullptr;
  root->SetActive(false);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  return root;
}

engine::Image* AddPlate(engine::RectTransform& rect, const glm::vec4& colour, bool raycast) {
  engine::Image* image = raid_panel::AddImage(rect, "", colour);
  image->shape = engine::SpriteShape::RoundedRect;
  image->cornerRadius = kCornerRadius;
  image->raycastTarget = raycast;
  return image;
}

// Switches input without touching the alpha, so a group can stop taking taps while it is still
// visible.
void SetTouchable(const engine::Handle<engine::CanvasGroup>& group, bool touchable) {
  if (engine::CanvasGroup* g = group.Get()) {
    g->interactable = touchable;
    g->blocksRaycasts = touchable;
  }
}

engine::RectTransform* Stretch(const char* name, engine::Transform& parent) {
  engine::RectTransform* rect =
      raid_panel::MakeRect(name, parent, kCenter, kCenter, {0.f, 0.f}, {0.f, 0.f});
  rect->StretchToParent();
  return rect;
}

engine::CanvasGroup* MakeBackdrop(engine::Transform& parent, const glm::vec4& colour) {
  engine::RectTransform* rect = Stretch("Background", parent);
  // The backdrop catches touches so that they do not reach what lies beneath the screen.
  raid_panel::AddImage(*rect, "", colour)->raycastTarget = true;
  return rect->gameObject()->AddComponent<engine::CanvasGroup>();
}

engine::Button* MakeButton(const char* name, engine::Transform& parent, const glm::vec2& position,
                           std::string_view label, const glm::vec4& colour,
                           std::function<void()> onClick, const glm::vec2& size) {
  engine::RectTransform* rect =
      raid_panel::MakeRect(name, parent, kCenter, kCenter, position, size);
  // The plate is the surface that takes the tap; the label stretched over it ignores pointers.
  AddPlate(*rect, colour, true);
  auto* button = rect->gameObject()->AddComponent<engine::Button>();
  button->onClick.AddListener(std::move(onClick));
  engine::RectTransform* labelRect = Stretch("Label", *rect->transform());
  raid_panel::AddText(*labelRect, kButtonFontSize, engine::TextAlignment::MiddleCenter)
      ->SetText(label);
  return button;
}

}  // namespace game::raid_screen
