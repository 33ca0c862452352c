/*
 * Puts two buttons on the raid canvas and switches them as the pause and death messages arrive.
 * Build creates both inactive and stores their handles in the component, which subscribes in
 * Awake. Each open or close message ends in ShowScreenButtons, which sets both buttons, so the
 * last message alone decides what is visible. Taps go straight from the button to the hub without
 * passing through the component.
 */
#include "game/ui/raid/raid_end_buttons_placeholder.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"

namespace game {
namespace {

constexpr glm::vec4 kResumeColour{0.12f, 0.14f, 0.16f, 0.85f};
constexpr glm::vec4 kLeaveColour{0.55f, 0.14f, 0.12f, 0.85f};
constexpr glm::vec4 kLabelColour{1.f, 1.f, 1.f, 1.f};
constexpr float kLabelSize = 40.f;  // interface units

// Relies on the label being a direct child of its button, as BuildButton makes it.
engine::GameObject* ButtonOf(engine::Text* label) {
  return label->transform()->parent()->gameObject();
}

void Show(const engine::Handle<engine::GameObject>& button, bool shown) {
  if (engine::GameObject* object = button.Get()) object->SetActive(shown);
}

// Anchors at the parent's bottom-left corner make center a position from that corner. The function
// returns the label, so callers reach the button through ButtonOf. onClick is a plain function
// pointer: the handlers can capture nothing and therefore cannot outlive something they use.
engine::Text* BuildButton(engine::Transform& parent, const char* name, glm::vec2 center,
                          glm::vec2 size, const glm::vec4& colour, std::string_view label,
                          void (*onClick)()) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(center);
  auto* image = object->AddComponent<engine::Image>();
  image->color = colour;
  object->AddComponent<engine::Button>()->onClick.AddListener(onClick);
  engine::GameObject* textObject = engine::GameObject::Create("Label", object->transform());
  textObject->AddComponent<engine::RectTransform>()->StretchToParent();
  auto* text = textObject->AddComponent<engine::Text>();
  text->SetText(label);
  text->SetFontSize(kLabelSize);
  text->SetAlignment(engine::TextAlignment::MiddleCenter);
  text->color = kLabelColour;
  text->raycastTarget = false;
  // Deactivating the button object hides its label child as well. The root that carries the
  // component stays active.
  object->SetActive(false);
  return text;
}

}  // namespace

void RaidEndButtonsPlaceholder::Build(engine::Transform& canvas) {
  engine::GameObject* root = engine::GameObject::Create("RaidEndButtons", &canvas);
  root->AddComponent<engine::RectTransform>()->StretchToParent();
  // The exit confirmation comes with the raid's exit screens; until then leaving is one tap.
  engine::Text* resume =
      BuildButton(*root->transform(), "ResumeButton", kResumeCenter, kScreenButtonSize,
                  kResumeColour, kResumeText, [] { IngameMessageHub::RequestResumeGame.Invoke(); });
  engine::Text* leave =
      BuildButton(*root->transform(), "LeaveButton", kLeaveCenter, kScreenButtonSize, kLeaveColour,
                  kLeaveText, [] { IngameMessageHub::RequestForceExitGame.Invoke(); });
  auto* buttons = root->AddComponent<RaidEndButtonsPlaceholder>();
  using ObjectHandle = engine::Handle<engine::GameObject>;
  buttons->resumeButton = ObjectHandle::From(ButtonOf(resume));
  buttons->leaveButton = ObjectHandle::From(ButtonOf(leave));
}

void RaidEndButtonsPlaceholder::Awake() {
  using Ui = UIMessageHub_Ingame;
  using B = RaidEndButtonsPlaceholder;
  m_Subscriptions.Listen(Ui::OpenPauseCanvas, {this, &B::OnPauseOpen});
  m_Subscriptions.Listen(Ui::ClosePauseCanvas, {this, &B::OnPauseClose});
  m_Subscriptions.Listen(Ui::OpenDeathCanvas, {this, &B::OnDeathOpen});
  m_Subscriptions.Listen(Ui::CloseDeathCanvas, {this, &B::OnDeathClose});
}

// Both flags are applied on each call. If a death opens over a pause, (true, true) is followed by
// (false, true): resume goes away and leave stays.
void RaidEndButtonsPlaceholder::ShowScreenButtons(bool resume, bool leave) {
  Show(resumeButton, resume);
  Show(leaveButton, leave);
}

}  // namespace game
