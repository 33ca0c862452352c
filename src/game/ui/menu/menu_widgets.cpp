/*
 * Builds the menu's widgets in code, each as a child object of the parent it is given. The small
 * builders make one object with a rectangle, a shape or a text, and the button, slider and toggle
 * are put together from them. In those three, the shape on the outer object catches presses and
 * the shapes inside it let them through, so the control sits on the object that is hit. Callers
 * get a raw pointer to the finished component, while links kept between components are stored as
 * handles.
 */
#include "game/ui/menu/menu_widgets.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace game {
namespace {

constexpr float kSliderTrackHeight = 12.f;   // interface units
constexpr float kSliderHandleSide = 44.f;    // interface units
constexpr float kButtonCornerRadius = 12.f;  // interface units

}  // namespace

engine::RectTransform* MenuRect(const char* name, engine::Transform& parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  // Both anchors are the same point, so the size delta is the full size and does not change with
  // the parent's size.
  rect->SetAnchors(anchor, anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

engine::RectTransform* MenuStretch(const char* name, engine::Transform& parent) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  // Unlike MenuRect, this one takes its size from the parent, which suits areas that must follow a
  // track or a strip.
  rect->StretchToParent();
  return rect;
}

engine::Image* MenuShape(engine::GameObject& object, engine::SpriteShape shape, glm::vec4 color,
                         bool raycast) {
  auto* image = object.AddComponent<engine::Image>();
  image->shape = shape;
  image->color = color;
  image->raycastTarget = raycast;
  // Sets the default radius for this shape only. A caller that wants another one overwrites it
  // through the returned pointer, as the slider's track and the toggle's mark do.
  if (shape == engine::SpriteShape::RoundedRect) image->cornerRadius = kButtonCornerRadius;
  return image;
}

engine::Text* MenuText(const char* name, engine::Transform& parent, std::string_view text,
                       float fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       engine::TextAlignment alignment, glm::vec4 color) {
  engine::RectTransform* rect = MenuRect(name, parent, anchor, position, size);
  auto* label = rect->gameObject()->AddComponent<engine::Text>();
  label->SetFontSize(fontSize);
  label->SetAlignment(alignment);
  label->color = color;
  label->SetText(text);
  return label;
}

void CommonButton_MainMenu::Init(std::string_view _buttonText) {
  for (const engine::Handle<engine::Text>& handle : textList) {
    // A text that has since been destroyed gives a null handle and is skipped.
    if (engine::Text* text = handle.Get()) text->SetText(_buttonText);
  }
}

engine::Button* MenuButton(const char* name, engine::Transform& parent, std::string_view label,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  engine::RectTransform* rect = MenuRect(name, parent, anchor, position, size);
  engine::GameObject* object = rect->gameObject();
  engine::Image* face = MenuShape(*object, engine::SpriteShape::RoundedRect, color, true);
  // The label is as large as the button and centred on it, so its alignment works over the whole
  // face.
  engine::Text* text = MenuText("Label", *object->transform(), label, kMenuLabelSize,
                                glm::vec2(0.5f), {0.f, 0.f}, size);
  // The lists filled here are how later code reaches the parts of the button: Init rewrites the
  // texts, and PaintChosen in the settings pages recolours both face and label.
  auto* common = object->AddComponent<CommonButton_MainMenu>();
  common->btnText = std::string(label);
  common->textList.push_back(engine::Handle<engine::Text>::From(text));
  common->imgList.push_back(engine::Handle<engine::Image>::From(face));
  return object->AddComponent<engine::Button>();
}

engine::Slider* MenuSlider(const char* name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
  engine::RectTransform* rect = MenuRect(name, parent, anchor, position, size);
  engine::GameObject* object = rect->gameObject();
  // The whole strip catches presses, so a finger need not hit the thin track.
  MenuShape(*object, engine::SpriteShape::Rect, glm::vec4(0.f), true);
  // The track is as wide as the strip but 12 units high, centred on it.
  engine::RectTransform* track = MenuRect("Track", *object->transform(), glm::vec2(0.5f),
                                          {0.f, 0.f}, {size.x, kSliderTrackHeight});
  // Half the track's height, 6 units, replaces the default radius of 12 and rounds the ends fully.
  MenuShape(*track->gameObject(), engine::SpriteShape::RoundedRect, {0.25f, 0.27f, 0.3f, 1.f},
            false)
      ->cornerRadius = kSliderTrackHeight * 0.5f;
  // The fill lives under the track and so keeps its 12 units of height, while the handle's area
  // below covers the whole strip.
  engine::RectTransform* fillArea = MenuStretch("FillArea", *track->transform());
  engine::RectTransform* fill = MenuStretch("Fill", *fillArea->transform());
  MenuShape(*fill->gameObject(), engine::SpriteShape::Rect, kMenuAccent, false);
  engine::RectTransform* handleArea = MenuStretch("HandleArea", *object->transform());
  // The square size passed here is a starting value. On a strip 64 units high the later offset is
  // 44 - 64 = -20, and the stretched height becomes 64 - 20 = 44 again.
  engine::RectTransform* handle = MenuRect("Handle", *handleArea->transform(), glm::vec2(0.5f),
                                           {0.f, 0.f}, glm::vec2(kSliderHandleSide));
  // The slider anchors the handle across the strip's height; the offset brings it back to
  // a circle.
  handle->SetSizeDelta({kSliderHandleSide, kSliderHandleSide - size.y});
  MenuShape(*handle->gameObject(), engine::SpriteShape::Circle, kMenuText, false);
  auto* slider = object->AddComponent<engine::Slider>();
  // The slider finds its moving parts through these two handles, so they must point at the inner
  // rectangles and not at the areas around them.
  slider->fillRect = engine::Handle<engine::RectTransform>::From(fill);
  slider->handleRect = engine::Handle<engine::RectTransform>::From(handle);
  return slider;
}

engine::Toggle* MenuToggle(const char* name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, float side) {
  engine::RectTransform* rect = MenuRect(name, parent, anchor, position, glm::vec2(side));
  engine::GameObject* object = rect->gameObject();
  MenuShape(*object, engine::SpriteShape::RoundedRect, kMenuButton, true);
  // The mark is scaled from the side: a toggle of 60 units gets a mark of 36 with a corner radius
  // of 6.
  engine::RectTransform* mark =
      MenuRect("Mark", *object->transform(), glm::vec2(0.5f), {0.f, 0.f}, glm::vec2(side * 0.6f));
  MenuShape(*mark->gameObject(), engine::SpriteShape::RoundedRect, kMenuAccent, false)
      ->cornerRadius = side * 0.1f;
  auto* toggle = object->AddComponent<engine::Toggle>();
  // The toggle switches the mark's object and leaves the box itself visible, so an unset toggle
  // can still be seen and pressed.
  toggle->graphic = engine::Handle<engine::GameObject>::From(mark->gameObject());
  return toggle;
}

}  // namespace game
