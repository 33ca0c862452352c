/*
 * Supplies the building steps the gallery's panels are composed from: Place positions a rectangle,
 * Node wraps it in a new object, and the image, label and panel helpers add to that. The tween
 * helpers return an unfinished tween that the caller passes to Loop, which makes it endless and
 * binds it to an owner. Their callbacks hold handles, not pointers, because a widget may be
 * destroyed while its tween is still running.
 */
#include "app/gallery_widgets.h"

#include "engine/base/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace app::gallery {

// Both anchors are set to the same point, so the size delta is the rectangle's actual size and
// `position` is the offset of its pivot from that anchor. An existing RectTransform is reused,
// which lets this be called again to move an object.
RectTransform* Place(GameObject* object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     glm::vec2 pivot) {
  auto* rect = object->GetComponent<RectTransform>();
  if (rect == nullptr) rect = object->AddComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

GameObject* Node(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size, glm::vec2 pivot) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, anchor, position, size, pivot);
  return object;
}

Image* AddImage(GameObject* object, std::string_view sprite, glm::vec4 color, bool raycast) {
  auto* image = object->AddComponent<Image>();
  // AddShape passes no sprite name, which leaves the sprite unset so that the shape alone decides
  // the look.
  if (!sprite.empty()) image->SetSprite(sprite);
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

Image* AddShape(GameObject* object, engine::SpriteShape shape, glm::vec4 color, bool raycast) {
  Image* image = AddImage(object, {}, color, raycast);
  image->shape = shape;
  return image;
}

Text* AddLabel(Transform* parent, std::string_view text, float size, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 box, TextAlignment alignment, glm::vec4 color) {
  GameObject* object = Node("Label", parent, anchor, position, box);
  auto* label = object->AddComponent<Text>();
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetText(text);
  label->color = color;
  return label;
}

// Anchor and pivot are both the lower left corner, so `position` is that corner and not the
// centre, as it is with Node's default pivot.
GameObject* Panel(const char* name, Transform* parent, glm::vec2 position, glm::vec2 size) {
  GameObject* panel = Node(name, parent, glm::vec2(0.f), position, size, glm::vec2(0.f));
  AddImage(panel, "UI_Panel", glm::vec4(1.f), true);
  return panel;
}

void Loop(engine::Tween tween, GameObject* owner) {
  // A count of -1 repeats without end, and Yoyo plays every other run backwards, so the value does
  // not jump between runs.
  tween.SetTarget(Handle<engine::Trackable>::From(owner)).SetLoops(-1, engine::LoopType::Yoyo);
}

Handle<Image> ImageHandle(Image* image) {
  return Handle<Image>::From(image);
}

// The start value is whatever the getter reads, so a caller that wants a certain start sets the
// fill amount first, as ProgressRing does. If the image is gone the getter gives 0 and the setter
// does nothing.
engine::Tween FillTween(Image* image, float to, float seconds) {
  Handle<Image> handle = ImageHandle(image);
  return engine::Tween::To(
             [handle] {
               const Image* i = handle.Get();
               return i != nullptr ? i->fillAmount() : 0.f;
             },
             [handle](float v) {
               if (Image* i = handle.Get()) i->SetFillAmount(v);
             },
             to, seconds)
      .SetEase(engine::Ease::InOutSine);
}

void ProgressRing(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 position,
                  float size, glm::vec4 color, float from, float to, float seconds) {
  GameObject* ring = Node(name, parent, anchor, position, {size, size});
  AddImage(ring, "UI_Ring", {1.f, 1.f, 1.f, 0.2f});
  // The sector has the same size and sprite as the dim ring, so the filled part lies exactly on
  // it. A sweep from 0.4 to 1 in 3 seconds takes 6 seconds there and back.
  GameObject* sector = Node("Sector", ring->transform(), glm::vec2(0.5f), {0.f, 0.f}, {size, size});
  Image* fill = AddImage(sector, "UI_Ring", color);
  fill->fillMethod = engine::ImageFillMethod::Radial360;
  fill->SetFillAmount(from);
  Loop(FillTween(fill, to, seconds), sector);
}

// Like FillTween, this starts from the current position, runs once unless passed to Loop, and does
// nothing once the rectangle is gone.
engine::Tween MoveTween(RectTransform* rect, glm::vec2 to, float seconds) {
  Handle<RectTransform> handle = Handle<RectTransform>::From(rect);
  return engine::Tween::To(
             [handle] {
               const RectTransform* r = handle.Get();
               return r != nullptr ? r->anchoredPosition() : glm::vec2(0.f);
             },
             [handle](glm::vec2 v) {
               if (RectTransform* r = handle.Get()) r->SetAnchoredPosition(v);
             },
             to, seconds)
      .SetEase(engine::Ease::InOutSine);
}

engine::Canvas* MakeScreenCanvas(const char* name, int order) {
  auto* canvas = GameObject::Create(name)->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(order);
  return canvas;
}

engine::Canvas* MakeWorldCanvas(const char* name, Transform* parent, glm::vec3 position,
                                glm::vec3 euler, glm::vec2 size, float metresPerUnit) {
  GameObject* object = GameObject::Create(name, parent);
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
  // This relies on the Canvas component having given the object a RectTransform, so the canvas
  // must be added first.
  object->GetComponent<RectTransform>()->SetSizeDelta(size);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles(euler);
  // The scale turns interface units into metres: 400 x 220 units at 0.007 make a panel 2.8 by 1.54
  // metres. It is a local scale, so a scaled parent changes the result.
  object->transform()->SetLocalScale(glm::vec3(metresPerUnit));
  return canvas;
}

}  // namespace app::gallery
