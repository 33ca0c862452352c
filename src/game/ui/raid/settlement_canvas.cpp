/*
 * Presents the end-of-raid summary: a dimmed backdrop, a card with the bounty lines and the button
 * that ends the raid. Build creates the hierarchy and fills the handles, and Awake subscribes to
 * the opening message and hides everything. ShowSettlementCanvas then plays one sequence that
 * brings in the backdrop, the content and the lines in turn. The button reports back through the
 * hub, guarded by two flags: toggleFlag says the panel has been opened, and m_SettlementSent that
 * the request has gone out.
 */
#include "game/ui/raid/settlement_canvas.h"

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kContentSize{820.f, 620.f};
constexpr glm::vec2 kCardPos{0.f, 130.f};
constexpr glm::vec2 kCardSize{820.f, 460.f};
constexpr glm::vec2 kLineSize{760.f, 48.f};
// Heights are measured from the centre of the content. The card spans -100 to 360, and the sum
// line, 48 high around 85, ends at 61, which leaves 26 units above the button's top edge at 35.
constexpr float kTitleY = 290.f;
constexpr float kKillY = 205.f;
constexpr float kCrackY = 150.f;
constexpr float kSumY = 85.f;
constexpr float kTitleSize = 64.f;
constexpr float kLineFontSize = 34.f;
constexpr float kSumFontSize = 44.f;
constexpr float kButtonFontSize = 40.f;
constexpr glm::vec4 kDimColour{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kSummaryColour{0.04f, 0.06f, 0.07f, 0.92f};
constexpr glm::vec4 kButtonColour{0.1f, 0.35f, 0.55f, 0.95f};

constexpr float kBackgroundSeconds = 0.2f;
constexpr float kContentSeconds = 0.2f;
constexpr float kTitleSeconds = 1.f;
constexpr float kLineSeconds = 0.5f;

// Adds one centred line of text `y` units above the content's centre. Every line gets the same
// box, so only height, font size and colour tell them apart.
engine::Text* Line(const char* name, engine::Transform& content, float y, float fontSize,
                   const glm::vec4& colour = kTextColour) {
  engine::RectTransform* rect = MakeRect(name, content, kCenter, kCenter, {0.f, y}, kLineSize);
  return AddText(*rect, fontSize, engine::TextAlignment::MiddleCenter, colour);
}

}  // namespace

SettlementCanvas* SettlementCanvas::Build() {
  engine::GameObject* canvasObject = engine::GameObject::Create("SettlementCanvas");
  if (canvasObject == nullptr) return nullptr;
  // Inactive while it is being filled: Awake uses the handles assigned near the end of Build, so
  // activation has to be the last step.
  canvasObject->SetActive(false);
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  engine::RectTransform* root = MakeRect("SettlementRoot", *canvasObject->transform(), kCenter,
                                         kCenter, {0.f, 0.f}, {0.f, 0.f});
  root->StretchToParent();
  // The backdrop hangs directly under the root, outside the SafeArea object, so it dims the screen
  // to its edges while the content keeps within the safe area. Each has its own opacity group
  // because they fade in one after the other.
  engine::RectTransform* bg =
      MakeRect("Background", *root->transform(), kCenter, kCenter, {0.f, 0.f}, {0.f, 0.f});
  bg->StretchToParent();
  // Covers the whole screen and takes every touch, so nothing of the raid reacts beneath it.
  AddImage(*bg, "", kDimColour)->raycastTarget = true;
  auto* bgGroup = bg->gameObject()->AddComponent<engine::CanvasGroup>();

  engine::RectTransform* safe =
      MakeRect("SafeArea", *root->transform(), kCenter, kCenter, {0.f, 0.f}, {0.f, 0.f});
  safe->gameObject()->AddComponent<engine::SafeArea>();
  engine::RectTransform* content =
      MakeRect("Content", *safe->transform(), kCenter, kCenter, {0.f, 0.f}, kContentSize);
  auto* contentGroup = content->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::Transform& tree = *content->transform();
  AddImage(*MakeRect("Card", tree, kCenter, kCenter, kCardPos, kCardSize), "UI_Panel",
           kSummaryColour);
  engine::Text* title = Line("TitleText", tree, kTitleY, kTitleSize, kAccentColour);
  engine::Text* kill = Line("KillBountyText", tree, kKillY, kLineFontSize);
  engine::Text* crack = Line("CrackBountyText", tree, kCrackY, kLineFontSize);
  engine::Text* sum = Line("SumBountyText", tree, kSumY, kSumFontSize, kAccentColour);
  engine::RectTransform* buttonRect =
      MakeRect("SettlementButton", tree, kCenter, kCenter, kButtonCenter, kButtonSize);
  AddImage(*buttonRect, "UI_Button", kButtonColour)->raycastTarget = true;
  auto* button = buttonRect->gameObject()->AddComponent<engine::Button>();
  engine::RectTransform* labelRect =
      MakeRect("Label", *buttonRect->transform(), kCenter, kCenter, {0.f, 0.f}, kButtonSize);
  labelRect->StretchToParent();
  // The button's label is set once here and stays fixed; the four summary lines are left to Awake
  // and the reveals.
  AddText(*labelRect, kButtonFontSize, engine::TextAlignment::MiddleCenter)->SetText(kButtonText);

  auto* canvas = canvasObject->AddComponent<SettlementCanvas>();
  canvas->pauseRootGo = engine::Handle<engine::GameObject>::From(root->gameObject());
  canvas->bgCanG = engine::Handle<engine::CanvasGroup>::From(bgGroup);
  canvas->contentCanG = engine::Handle<engine::CanvasGroup>::From(contentGroup);
  canvas->contentRectT = engine::Handle<engine::RectTransform>::From(content);
  canvas->titleText = engine::Handle<engine::Text>::From(title);
  canvas->sumBountyText = engine::Handle<engine::Text>::From(sum);
  canvas->killBountyText = engine::Handle<engine::Text>::From(kill);
  canvas->crackBountyText = engine::Handle<engine::Text>::From(crack);
  // Resolved through a handle at each tap, so the listener does not reach a canvas that has been
  // destroyed.
  button->onClick.AddListener([self = engine::Handle<SettlementCanvas>::From(canvas)] {
    if (SettlementCanvas* shown = self.Get()) shown->OnSettlementBtnPressed();
  });
  canvasObject->SetActive(true);
  return canvas;
}

void SettlementCanvas::Awake() {
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "SettlementCanvas");
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenSettlementCanvas,
                         {this, &SettlementCanvas::ShowSettlementCanvas});
  // Hidden from the start rather than on the first frame, so a summary opened in the very
  // frame the raid began is not put away again.
  toggleFlag = false;
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 0.f;
  if (engine::CanvasGroup* group = contentCanG.Get()) group->alpha = 0.f;
  // Parks the content where the opening slide begins, animOffset above its resting place: (0, 80)
  // for a rest at (0, 0).
  if (engine::RectTransform* rect = contentRectT.Get()) {
    rect->SetAnchoredPosition(contentRectOriPos + glm::vec2(0.f, animOffset));
  }
  // The loop runs over copies of the handles, which still refer to the same four text components.
  for (const auto& text : {titleText, sumBountyText, killBountyText, crackBountyText}) {
    if (engine::Text* t = text.Get()) t->SetText("");
  }
  // Only the root below the canvas is switched off. The object carrying this component stays
  // active, and the opening message switches the root back on.
  if (engine::GameObject* root = pauseRootGo.Get()) root->SetActive(false);
}

// Listening ends first, so no message can start a new sequence after the running one is killed.
void SettlementCanvas::OnDestroy() {
  m_Subscriptions.Clear();
  toggleSeq.Kill();
}

// Opens the summary with the amounts as given; the sum is not added up here, so the caller must
// pass a matching one, such as 300, 200 and 500. Nothing in this class closes the panel again:
// toggleFlag stays true from here on.
void SettlementCanvas::ShowSettlementCanvas(int killBounty, int crackBounty, int sumBounty) {
  toggleFlag = true;
  // Each opening allows one new settlement request.
  m_SettlementSent = false;
  // toggleFlag is already set when this goes out, so a listener that asks ToggleFlag finds the
  // panel open.
  InputMessageHub::OnScreenUIOpen.Invoke();
  // The root was switched off in Awake and has to be active again for the animation to be seen.
  if (engine::GameObject* root = pauseRootGo.Get()) root->SetActive(true);
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 0.f;
  if (engine::Text* t = titleText.Get()) t->SetText("");
  if (engine::Text* t = sumBountyText.Get()) t->SetText("");
  // Ends an earlier opening's animation, which would otherwise write to the same groups and texts
  // as the new one.
  toggleSeq.Kill();
  toggleSeq = engine::Sequence::Create();
  // Append waits for the step before it and Join runs alongside it, so the kill and crack lines
  // appear together. The whole takes 0.2 + 0.2 + 1 + 0.5 + 0.5 = 2.4 seconds. SetUpdate(true) puts
  // it on unscaled time, without which it would stand still in the frozen world, and SetTarget
  // ties the sequence to this component.
  toggleSeq.Append(FadeGroup(bgCanG, 1.f, kBackgroundSeconds))
      .Append(SlideFade(contentCanG, contentRectT, 0.f,
                        contentRectOriPos + glm::vec2(0.f, animOffset), 1.f, contentRectOriPos,
                        kContentSeconds, kContentSeconds))
      .Append(RevealText(titleText, kTitleText, kTitleSeconds, &m_ScrambleRng))
      .Append(RevealText(killBountyText, m_Kill.Fill(kKillBountyText, {killBounty}), kLineSeconds,
                         &m_ScrambleRng))
      .Join(RevealText(crackBountyText, m_Crack.Fill(kCrackBountyText, {crackBounty}), kLineSeconds,
                       &m_ScrambleRng))
      .Append(RevealText(sumBountyText, m_Sum.Fill(kSumBountyText, {sumBounty}), kLineSeconds,
                         &m_ScrambleRng))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

// Only the two flags are checked, so a tap counts as soon as the panel is open, without waiting
// for the lines to finish.
void SettlementCanvas::OnSettlementBtnPressed() {
  // Paying twice would be the mission's fault to refuse, but the panel never asks twice.
  if (!toggleFlag || m_SettlementSent) return;
  // Set before the message is sent, so a listener that leads back into this method finds the
  // request already made.
  m_SettlementSent = true;
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
}

}  // namespace game
