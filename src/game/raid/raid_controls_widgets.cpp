/*
 * Builds the raid's touch controls as UI objects under a canvas. One safe-area node holds the
 * sticks and buttons, and the fitter on that node receives the layout together with handles to the
 * widgets. A stick is an invisible touch area with a base and a knob nested inside, driven by a
 * TouchHandler; a button is a single circle with an optional label. Sticks and buttons get no size
 * or position here, so they are not usable until the fitter has placed them.
 */
#include "game/raid/raid_controls_widgets.h"

#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/simple_button.h"
#include "game/player/touch_handler.h"
#include "game/raid/raid_controls_placement.h"

namespace game {
namespace {

constexpr glm::vec4 kInvisible{1.f, 1.f, 1.f, 0.f};

// Scales the alpha instead of replacing it, so a control's opacity works on top of the
// translucency its colour already has: the knob's 0.45 at opacity 0.5 gives 0.225.
glm::vec4 Faded(glm::vec4 colour, float opacity) {
  colour.a *= opacity;
  return colour;
}

engine::RectTransform* MakeRect(std::string_view name, engine::Transform* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  return object->AddComponent<engine::RectTransform>();
}

engine::Image* AddImage(engine::RectTransform& rect, engine::SpriteShape shape,
                        const glm::vec4& colour, bool raycastTarget) {
  auto* image = rect.gameObject()->AddComponent<engine::Image>();
  image->shape = shape;
  image->color = colour;
  image->raycastTarget = raycastTarget;
  return image;
}

engine::Text* AddLabel(engine::RectTransform& parent, std::string_view label, float opacity) {
  // A button without a label gets no text object, and BuildButton then makes its label handle from
  // null, so whoever uses ButtonWidgets must allow for a missing label.
  if (label.empty()) return nullptr;
  engine::RectTransform* rect = MakeRect("Label", parent.transform());
  rect->StretchToParent();
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetText(label);
  text->SetFontSize(RaidControlsFitter::kLabelSize);
  text->SetAlignment(engine::TextAlignment::MiddleCenter);
  text->color = Faded(RaidControlColours::kLabel, opacity);
  return text;
}

// Places nothing: the fitter lays the controls out for the screen they are shown on.
RaidControlsFitter::StickWidgets BuildStick(engine::Transform& parent, const RaidStickLayout& stick,
                                            const RaidControlsLayout& layout) {
  engine::RectTransform* area = MakeRect(RaidControlName(stick.type), &parent);
  // The area itself is invisible but catches the fingers.
  AddImage(*area, engine::SpriteShape::Rect, kInvisible, true);
  engine::RectTransform* base = MakeRect("Base", area->transform());
  engine::RectTransform* knob = MakeRect("Knob", base->transform());
  // The base and knob rects exist even when nothing is drawn, because the handler and the fitter
  // are given both either way. Their images are not raycast targets, so a touch on them goes to
  // the area, whose object carries the handler.
  if (stick.drawBase) {
    AddImage(*base, engine::SpriteShape::Ring, Faded(RaidControlColours::kBase, stick.opacity),
             false);
    AddImage(*knob, engine::SpriteShape::Circle,
             Faded(RaidControlColours::Knob(stick.type), stick.opacity), false);
  }

  auto* handler = area->gameObject()->AddComponent<TouchHandler>();
  handler->SetStickType(stick.type);
  handler->maxLength = stick.maxLength;
  handler->imgTouchRectTransform = engine::Handle<engine::RectTransform>::From(area);
  handler->imgBkTransform = engine::Handle<engine::RectTransform>::From(base);
  handler->imgCtrlTransform = engine::Handle<engine::RectTransform>::From(knob);
  handler->isHandleBkDynamic = stick.dynamic;
  handler->isUseOffset = stick.pad;
  handler->offsetSensitivity = stick.offsetSensitivity;
  handler->offsetCullThreshold = stick.offsetCullThreshold;
  // These two come from the layout as a whole and are the same for each stick, unlike the values
  // above.
  handler->rotRange = layout.rotRange;
  handler->reactSpeed = layout.reactSpeed;
  return {handler->imgTouchRectTransform, handler->imgBkTransform, handler->imgCtrlTransform,
          engine::Handle<TouchHandler>::From(handler)};
}

RaidControlsFitter::ButtonWidgets BuildButton(engine::Transform& parent,
                                              const RaidButtonLayout& layout) {
  engine::RectTransform* rect = MakeRect(RaidControlName(layout.type), &parent);
  // Here the drawn circle is itself the raycast target, so what the player sees and what takes the
  // touch share one rect.
  AddImage(*rect, engine::SpriteShape::Circle,
           Faded(RaidControlColours::Button(layout.type), layout.opacity), true);
  engine::Text* label = AddLabel(*rect, layout.label, layout.opacity);
  rect->gameObject()->AddComponent<SimpleButton>()->SetButtonType(layout.type);
  return {engine::Handle<engine::RectTransform>::From(rect),
          engine::Handle<engine::Text>::From(label)};
}

}  // namespace

void BuildRaidControls(engine::Transform& canvas, const RaidControlsLayout& layout) {
  // The controls stay inside the safe area, clear of notches and rounded corners.
  engine::RectTransform* controls = MakeRect("Controls", &canvas);
  controls->gameObject()->AddComponent<engine::SafeArea>();
  auto* fitter = controls->gameObject()->AddComponent<RaidControlsFitter>();
  fitter->layout = layout;
  // Later siblings lie on top: the look pad under everything, the buttons above the sticks.
  for (const RaidStickLayout& stick : layout.sticks) {
    // One push for each entry, in the layout's order, so widget i belongs to layout.sticks[i];
    // skipping an entry would shift those after it. The buttons below follow the same rule.
    fitter->sticks.push_back(BuildStick(*controls->transform(), stick, layout));
  }
  for (const RaidButtonLayout& button : layout.buttons) {
    fitter->buttons.push_back(BuildButton(*controls->transform(), button));
  }
}

}  // namespace game
