/*
 * Builds the panel for the item in sight and keeps it up to date. Build creates the widgets and
 * hands them to the component as handles. From then on a hub message reaches RefreshInfo, which
 * writes the texts, sets whether the button takes input and calls Show or Hide. Those two switch
 * touch input at once and leave the alpha to FadeTo. A tap travels the other way, from the button
 * through GoingPick to the hub.
 */
#include "game/ui/raid/pickable_item_info.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/item_pickable.h"

namespace game {
namespace {

// Above the crosshair, clear of every control and of where a thumb starts a look drag beside
// the crosshair. Interface units from the canvas centre.
constexpr glm::vec2 kPanelOffset{0.f, 220.f};
constexpr glm::vec2 kPanelSize{300.f, 180.f};
constexpr glm::vec2 kButtonSize{200.f, 64.f};
constexpr float kLabelSize = 30.f;   // interface units
constexpr float kDetailSize = 20.f;  // interface units
constexpr glm::vec4 kPanelColour{0.05f, 0.06f, 0.07f, 0.45f};
constexpr glm::vec4 kButtonColour{0.12f, 0.45f, 0.3f, 0.8f};
constexpr glm::vec4 kTextColour{1.f, 1.f, 1.f, 0.95f};
constexpr glm::vec4 kDetailColour{0.8f, 0.8f, 0.8f, 0.9f};

// Both anchors sit at the parent's centre, so the size delta is the full size and the offset is
// measured from that centre.
engine::RectTransform* MakeRect(const char* name, engine::Transform& parent,
                                const glm::vec2& offset, const glm::vec2& size) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  return rect;
}

// Text takes no raycasts, so the label lying over the pick button does not catch the button's tap.
engine::Text* MakeText(const char* name, engine::Transform& parent, const glm::vec2& offset,
                       const glm::vec2& size, float fontSize, const glm::vec4& colour) {
  engine::RectTransform* rect = MakeRect(name, parent, offset, size);
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetFontSize(fontSize);
  text->SetAlignment(engine::TextAlignment::MiddleCenter);
  text->color = colour;
  text->raycastTarget = false;
  return text;
}

}  // namespace

PickableItemInfo* PickableItemInfo::Build(engine::Transform& canvas) {
  engine::RectTransform* panel = MakeRect("PickableItemInfo", canvas, kPanelOffset, kPanelSize);
  engine::GameObject* root = panel->gameObject();
  auto* background = root->AddComponent<engine::Image>();
  background->shape = engine::SpriteShape::RoundedRect;
  background->color = kPanelColour;
  background->raycastTarget = false;
  // Nothing is in sight when the raid starts: the panel is born invisible and untouchable.
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->alpha = 0.f;
  group->interactable = false;
  group->blocksRaycasts = false;

  engine::Text* label = MakeText("ItemLabel", *root->transform(), {0.f, 55.f}, {kPanelSize.x, 44.f},
                                 kLabelSize, kTextColour);
  engine::Text* detail = MakeText("Detail", *root->transform(), {0.f, 15.f}, {kPanelSize.x, 30.f},
                                  kDetailSize, kDetailColour);
  engine::RectTransform* buttonRect =
      MakeRect("PickButton", *root->transform(), {0.f, -45.f}, kButtonSize);
  auto* buttonImage = buttonRect->gameObject()->AddComponent<engine::Image>();
  buttonImage->shape = engine::SpriteShape::RoundedRect;
  buttonImage->color = kButtonColour;
  auto* button = buttonRect->gameObject()->AddComponent<engine::Button>();
  engine::Text* buttonLabel = MakeText("ButtonText", *buttonRect->transform(), {0.f, 0.f},
                                       kButtonSize, kLabelSize, kTextColour);

  auto* info = root->AddComponent<PickableItemInfo>();
  // The handles are filled after AddComponent returns, so Awake must not count on them.
  // RefreshInfo, Show, Hide and FadeTo test each handle before using it.
  info->canvasGroup = engine::Handle<engine::CanvasGroup>::From(group);
  info->itemLabelText = engine::Handle<engine::Text>::From(label);
  info->detailText = engine::Handle<engine::Text>::From(detail);
  info->buttonText = engine::Handle<engine::Text>::From(buttonLabel);
  info->pickButton = engine::Handle<engine::Button>::From(button);
  // The listener holds a handle instead of the raw pointer, so a click that outlives the panel
  // does nothing.
  button->onClick.AddListener([self = engine::Handle<PickableItemInfo>::From(info)] {
    if (PickableItemInfo* shown = self.Get()) shown->GoingPick();
  });
  return info;
}

void PickableItemInfo::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::RefreshSightPickUI,
                         {this, &PickableItemInfo::RefreshInfo});
}

void PickableItemInfo::Start() {
  // Marked shown on construction, so this first hide fades whatever was authored out.
  Hide();
}

void PickableItemInfo::OnDestroy() {
  // The subscription was made with a raw this pointer, so it has to end before the component does.
  m_Subscriptions.Clear();
}

// A null item counts as nothing in sight, whatever the state says. Hiding leaves the old texts in
// place, so they do not change while the panel fades out. Otherwise the state picks the button
// text, and input stays false except in the three AllGreen states: ItemOverWeight, for example,
// shows kOverWeightText on a button that cannot be pressed.
void PickableItemInfo::RefreshInfo(PickStateE state, const ItemPickable* item) {
  if (state == PickStateE::SeeNothing || item == nullptr) {
    Hide();
    return;
  }
  if (engine::Text* detail = detailText.Get()) detail->SetText(item->ItemDescription());
  if (engine::Text* label = itemLabelText.Get()) label->SetText(item->ItemLabelText());
  const char* text = "";
  bool input = false;
  switch (state) {
    case PickStateE::WeaponAllGreen:
    case PickStateE::ItemAllGreen:
      text = kPickText;
      input = true;
      break;
    case PickStateE::MissionObjAllGreen:
      text = kCrackText;
      input = true;
      break;
    case PickStateE::WeaponRepeating:
      text = kRepeatingText;
      break;
    case PickStateE::ItemOverWeight:
      text = kOverWeightText;
      break;
    case PickStateE::MissionObjCracking:
      text = kCrackingText;
      break;
    case PickStateE::MissionObjCracked:
      text = kCrackedText;
      break;
    // The early return has already dealt with this state; it is listed so that the switch names
    // it.
    case PickStateE::SeeNothing:
      break;
  }
  if (engine::Text* button = buttonText.Get()) button->SetText(text);
  // This flag belongs to the button alone. Show turns on the whole group, so a refused pick still
  // shows its panel, with a dead button.
  if (engine::Button* button = pickButton.Get()) button->interactable = input;
  Show();
}

void PickableItemInfo::GoingPick() {
  UIMessageHub_Ingame::ConfirmPickItem.Invoke();
}

void PickableItemInfo::Show() {
  // A message for a panel already shown has updated the texts by now and must not start the fade
  // again.
  if (displayFlag) return;
  displayFlag = true;
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  FadeTo(1.f);
}

void PickableItemInfo::Hide() {
  if (!displayFlag) return;
  displayFlag = false;
  // A hidden panel must not catch the taps meant for the view pad beneath it.
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->interactable = false;
    group->blocksRaycasts = false;
  }
  FadeTo(0.f);
}

// The panel itself is the tween's target, so killing by that target ends the running fade;
// otherwise two tweens would both write the alpha. The new fade starts from the present alpha: a
// panel hidden when it has reached 0.4 goes from 0.4 to 0 over the full kFadeSeconds, without a
// jump.
void PickableItemInfo::FadeTo(float alpha) {
  const auto self = engine::Handle<engine::Trackable>::From(this);
  engine::TweenManager::Kill(self);
  const engine::Handle<engine::CanvasGroup> group = canvasGroup;
  if (group.Get() == nullptr) return;
  // Both callbacks capture the group's handle, not this, and look it up on each step, since the
  // group may be destroyed during the fade.
  engine::Tween::To(
      [group] {
        const engine::CanvasGroup* g = group.Get();
        return g != nullptr ? g->alpha : 0.f;
      },
      [group](float v) {
        if (engine::CanvasGroup* g = group.Get()) g->alpha = v;
      },
      alpha, kFadeSeconds)
      .SetTarget(self);
}

}  // namespace game
