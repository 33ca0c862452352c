/*
 * Shows a congratulation banner that unfolds, reveals its text, holds it, fades it and folds away.
 * Build creates the canvas and wires the component's handles; Awake then subscribes to the global
 * message and puts the banner in its folded, transparent state. Each message replaces the running
 * sequence with a new one, so one banner is shown at a time and messages are not queued.
 */
#include "game/ui/raid/congratulationa_canvas.h"

#include <cmath>
#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kBannerPos{0.f, 120.f};  // reference units above the screen's centre
constexpr glm::vec2 kBannerSize{1000.f, 140.f};
constexpr float kFontSize = 56.f;
constexpr glm::vec4 kBannerColour{0.05f, 0.2f, 0.18f, 0.9f};

// Both callbacks look the label up through its handle at each use, so a destroyed label reads as 0
// and is not written to.
engine::Tween FadeText(engine::Handle<engine::Text> label, float alpha, float seconds) {
  return engine::Tween::To(
             [label] {
               const engine::Text* t = label.Get();
               return t != nullptr ? t->color.a : 0.f;
             },
             [label](float a) {
               if (engine::Text* t = label.Get()) t->color.a = a;
             },
             alpha, seconds)
      .SetTarget(label);
}

}  // namespace

void CongratulationaCanvas::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab),
                   [](engine::GameObject& root, const engine::JsonValue& params) {
                     params.WarnUnknownKeys({});
                     return Build(root) != nullptr;
                   });
}

CongratulationaCanvas* CongratulationaCanvas::Build(engine::GameObject& root) {
  const bool wasActive = root.activeSelf();
  // Kept inactive while it is assembled, because Awake reaches the banner through handles that are
  // assigned further down. The earlier active state is restored at the end.
  root.SetActive(false);
  root.AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  engine::RectTransform* banner =
      MakeRect("Banner", *root.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, kBannerPos, kBannerSize);
  AddImage(*banner, "UI_Panel", kBannerColour);
  auto* group = banner->gameObject()->AddComponent<engine::CanvasGroup>();
  // A banner is read, never touched.
  group->blocksRaycasts = false;
  group->interactable = false;
  engine::RectTransform* textRect =
      MakeRect("Text", *banner->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, kBannerSize);
  textRect->StretchToParent();
  engine::Text* text =
      AddText(*textRect, kFontSize, engine::TextAlignment::MiddleCenter, kAccentColour);
  auto* canvas = root.AddComponent<CongratulationaCanvas>();
  canvas->messageRectT = engine::Handle<engine::RectTransform>::From(banner);
  canvas->messageCanG = engine::Handle<engine::CanvasGroup>::From(group);
  canvas->messageText = engine::Handle<engine::Text>::From(text);
  root.SetActive(wasActive);
  return canvas;
}

void CongratulationaCanvas::Awake() {
  // Derived from the run's seed and a fixed name, so the same run seed gives the same scramble
  // stream.
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "CongratulationaCanvas");
  m_Subscriptions.Listen(GlobalMessageHub::ShowCongratulation,
                         {this, &CongratulationaCanvas::ShowTheCongratulation});
  if (engine::CanvasGroup* group = messageCanG.Get()) group->alpha = 0.f;
  if (engine::RectTransform* rect = messageRectT.Get())
    rect->transform()->SetLocalScale(shrinkScale);
}

void CongratulationaCanvas::OnDestroy() {
  m_Subscriptions.Clear();
  // The reveal tween was given a pointer to m_ScrambleRng, so the sequence must not outlive this
  // component.
  seq.Kill();
}

void CongratulationaCanvas::ShowTheCongratulation(const MessageInfo& info) {
  // A NaN, infinite, zero or negative duration becomes 0: the banner still plays through, with no
  // hold between reveal and fade.
  const float duration = std::isfinite(info.Duration) && info.Duration > 0.f ? info.Duration : 0.f;
  // Stopped before the resets below; otherwise the old tweens would go on writing the same scale,
  // alpha and text.
  seq.Kill();
  engine::Handle<engine::Transform> banner;
  if (engine::RectTransform* rect = messageRectT.Get()) {
    rect->transform()->SetLocalScale(shrinkScale);
    banner = rect->transform()->handle();
  }
  if (engine::CanvasGroup* group = messageCanG.Get()) group->alpha = 0.f;
  if (engine::Text* text = messageText.Get()) {
    text->SetText("");
    // The previous run's fade may have left the label transparent, which would hide the new text.
    text->color.a = 1.f;
  }
  // The duration counts from the end of the reveal: with a Duration of 2, the text starts fading
  // two seconds after it is fully shown. Folding waits until that fade is over.
  const float textOutAt = duration + kUnfoldSeconds + kRevealSeconds;
  const float foldAt = textOutAt + kTextFadeSeconds;
  seq = engine::Sequence::Create();
  // Join runs the group's fade alongside the unfolding, while Insert places the later steps at
  // absolute times from the sequence's start.
  seq.Append(engine::TweenScale(banner, 1.f, kUnfoldSeconds).SetEase(engine::Ease::OutCirc))
      .Join(FadeGroup(messageCanG, 1.f, kUnfoldSeconds))
      .Insert(kUnfoldSeconds, RevealText(messageText, info.Content, kRevealSeconds, &m_ScrambleRng))
      .Insert(textOutAt, FadeText(messageText, 0.f, kTextFadeSeconds))
      .Insert(foldAt,
              engine::TweenScale(banner, shrinkScale, kFoldSeconds).SetEase(engine::Ease::OutCirc))
      .Insert(foldAt, FadeGroup(messageCanG, 0.f, kFoldSeconds))
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
