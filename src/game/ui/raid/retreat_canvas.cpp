/*
 * Shows the retreat button with its progress bar and turns the mission's hub messages into slides,
 * bar movement and label changes. Build assembles the hierarchy and fills the handles, Awake
 * subscribes to the hub and puts the panel in its hidden state, and from then on the messages
 * drive everything. A tap only sends a message back through the hub, so the bar and label change
 * when the mission answers. The slide sequence is shared by showing and hiding, and each kills the
 * other's before starting its own.
 */
#include "game/ui/raid/retreat_canvas.h"

#include <cmath>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kPanelCenter{0.f, 280.f};
constexpr glm::vec2 kPanelSize{380.f, 170.f};
constexpr glm::vec2 kBarSize{340.f, 18.f};
// The bar is 18 high, so it spans -64 to -46 from the panel's centre, while the button spans -25
// to 65; that leaves 21 units between them, inside the panel's half height of 85.
constexpr float kBarBelow = 55.f;  // interface units from the panel's centre
constexpr float kLabelSize = 40.f;
constexpr glm::vec4 kButtonColour{0.12f, 0.45f, 0.2f, 0.85f};
constexpr glm::vec4 kBarFill{0.35f, 0.95f, 0.45f, 0.95f};

constexpr float kSlideSeconds = 0.3f;
constexpr float kBarSeconds = 0.1f;
constexpr float kBarResetSeconds = 0.2f;
constexpr float kRevealSeconds = 0.5f;

}  // namespace

RetreatCanvas* RetreatCanvas::Build(engine::Transform& parent) {
  engine::RectTransform* holder =
      MakeRect("RetreatCanvas", parent, kCenter, kCenter, {0.f, 0.f}, {0.f, 0.f});
  holder->StretchToParent();
  // Kept inactive until the handles below are filled, because Awake reads them to find the resting
  // position and to hide the panel.
  holder->gameObject()->SetActive(false);
  engine::RectTransform* panel =
      MakeRect("RetreatPanel", *holder->transform(), kBottom, kCenter, kPanelCenter, kPanelSize);
  auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
  // kButtonCenter is measured from the bottom centre of the screen area, but the button is a child
  // of the panel, so the panel's own centre is taken off: (0, 300) - (0, 280) places it at (0,
  // 20).
  engine::RectTransform* buttonRect = MakeRect("RetreatButton", *panel->transform(), kCenter,
                                               kCenter, kButtonCenter - kPanelCenter, kButtonSize);
  engine::Image* buttonImage = AddImage(*buttonRect, "UI_Button", kButtonColour);
  buttonImage->raycastTarget = true;
  auto* button = buttonRect->gameObject()->AddComponent<engine::Button>();
  engine::RectTransform* labelRect =
      MakeRect("Label", *buttonRect->transform(), kCenter, kCenter, {0.f, 0.f}, kButtonSize);
  labelRect->StretchToParent();
  engine::Text* label = AddText(*labelRect, kLabelSize, engine::TextAlignment::MiddleCenter);
  engine::Slider* bar = MakeProgressBar("RetreatSlider", *panel->transform(), kCenter,
                                        {0.f, -kBarBelow}, kBarSize, kBarFill);

  auto* canvas = holder->gameObject()->AddComponent<RetreatCanvas>();
  canvas->root = engine::Handle<engine::GameObject>::From(panel->gameObject());
  canvas->canG = engine::Handle<engine::CanvasGroup>::From(group);
  canvas->rectT = engine::Handle<engine::RectTransform>::From(panel);
  canvas->buttonText = engine::Handle<engine::Text>::From(label);
  canvas->slider = engine::Handle<engine::Slider>::From(bar);
  // The listener keeps a handle rather than a pointer and resolves it at each tap, so a tap after
  // the canvas is gone does nothing.
  button->onClick.AddListener([self = engine::Handle<RetreatCanvas>::From(canvas)] {
    if (RetreatCanvas* shown = self.Get()) shown->OnRetreatBtnPressed();
  });
  holder->gameObject()->SetActive(true);
  return canvas;
}

void RetreatCanvas::Awake() {
  using Ui = UIMessageHub_Ingame;
  using R = RetreatCanvas;
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "RetreatCanvas");
  m_Subscriptions.Listen(Ui::OpenRetreatCanvas, {this, &R::ShowRetreatCanvas});
  m_Subscriptions.Listen(Ui::CloseRetreatCanvas, {this, &R::HideRetreatCanvas});
  m_Subscriptions.Listen(Ui::OnRetreatStart, {this, &R::OnRetreatStart});
  m_Subscriptions.Listen(Ui::OnRetreatProcessing, {this, &R::OnRetreatProcessing});
  m_Subscriptions.Listen(Ui::OnRetreatStop, {this, &R::OnRetreatStop});
  m_Subscriptions.Listen(Ui::OnRetreatEnd, {this, &R::OnRetreatEnd});
  // Read before any slide has moved the panel. Both slides compute their ends from this value, so
  // reading it in mid-slide would shift the resting place for good.
  if (const engine::RectTransform* rect = rectT.Get()) rectOriPos = rect->anchoredPosition();
  // Hiding works through opacity and touch alone; the panel object itself stays active.
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = 0.f;
  SetTouchable(false);
  if (engine::Slider* bar = slider.Get()) bar->SetValue(0.f);
  if (engine::Text* label = buttonText.Get()) label->SetText(kRetreatText);
}

void RetreatCanvas::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

void RetreatCanvas::SetTouchable(bool touchable) {
  // An invisible button must not catch the taps meant for the view beneath it.
  if (engine::CanvasGroup* group = canG.Get()) {
    group->interactable = touchable;
    group->blocksRaycasts = touchable;
  }
}

// Fades in while rising to the resting place: with an offset of 80 and a rest at (0, 280), the
// panel starts at (0, 200). The slide starts from those values even if the panel is already partly
// visible.
void RetreatCanvas::ShowRetreatCanvas() {
  toggleFlag = true;
  if (engine::GameObject* object = root.Get()) object->SetActive(true);
  SetTouchable(true);
  // Two running sequences would both write the opacity and position of the same panel.
  seq.Kill();
  seq = raid_panel::SlideFade(canG, rectT, 0.f, rectOriPos - glm::vec2(0.f, offset), 1.f,
                              rectOriPos, kSlideSeconds, kSlideSeconds);
}

void RetreatCanvas::HideRetreatCanvas() {
  toggleFlag = false;
  // Touch goes off at once, not after the slide, so the button cannot be tapped during the 0.3
  // seconds it takes to fade.
  SetTouchable(false);
  seq.Kill();
  seq = raid_panel::SlideFade(canG, rectT, 1.f, rectOriPos, 0.f,
                              rectOriPos - glm::vec2(0.f, offset), kSlideSeconds, kSlideSeconds);
}

// The slider's maximum becomes the length of the retreat in seconds, so later reports can be used
// as values directly: 2 seconds into a 5-second retreat is 2 of 5. A zero, negative or non-finite
// length falls back to 1, which keeps the slider's range usable.
void RetreatCanvas::OnRetreatStart(float retreatSeconds) {
  if (engine::Slider* bar = slider.Get()) {
    // A reset still running from an earlier stop would otherwise go on pulling the bar after it is
    // set to zero here.
    raid_panel::StopTweens(bar);
    bar->SetMaxValue(std::isfinite(retreatSeconds) && retreatSeconds > 0.f ? retreatSeconds : 1.f);
    bar->SetValue(0.f);
  }
  raid_panel::RevealText(buttonText, kRetreatingText, kRevealSeconds, &m_ScrambleRng);
}

// Glides to the reported time over 0.1 seconds instead of jumping. A non-finite report is dropped
// and the bar keeps its course.
void RetreatCanvas::OnRetreatProcessing(float elapsedSeconds) {
  if (!std::isfinite(elapsedSeconds)) return;
  raid_panel::SliderTo(slider, elapsedSeconds, kBarSeconds);
}

void RetreatCanvas::OnRetreatStop() {
  raid_panel::SliderTo(slider, 0.f, kBarResetSeconds);
  raid_panel::RevealText(buttonText, kRetreatStoppedText, kRevealSeconds, &m_ScrambleRng)
      .OnComplete([self = engine::Handle<RetreatCanvas>::From(this)] {
        if (RetreatCanvas* canvas = self.Get()) {
          raid_panel::RevealText(canvas->buttonText, kRetreatText, kRevealSeconds,
                                 &canvas->m_ScrambleRng);
        }
      });
}

void RetreatCanvas::OnRetreatEnd() {
  // The world is frozen by now: scaled tweens would never get there.
  if (engine::Text* label = buttonText.Get()) {
    // Tweens are stopped before the final values are set, so that none left over can write over
    // them later.
    raid_panel::StopTweens(label);
    label->SetText(kRetreatText);
  }
  if (engine::Slider* bar = slider.Get()) {
    raid_panel::StopTweens(bar);
    bar->SetValue(0.f);
  }
}

void RetreatCanvas::OnRetreatBtnPressed() {
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
}

}  // namespace game
