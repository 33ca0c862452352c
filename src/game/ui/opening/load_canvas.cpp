/*
 * Drives the loading screen from four global messages that Awake subscribes to. A load's start
 * resets the screen and slides the content in, progress messages retarget a text tween, and
 * completion plays the closing timeline that ends by deactivating the root. The slide and closing
 * timelines share Seq and the progress text uses m_TextTween, so each handler kills what it
 * replaces before starting its own. The content's resting position, read once in Awake, anchors
 * both slides.
 */
#include "game/ui/opening/load_canvas.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/opening/open_credit_panel.h"

namespace game {
namespace {

constexpr int kMaxShownProgress = 99;  // percent; 100 is shown only by the completion

void SetGroup(engine::CanvasGroup* group, float alpha, bool catchesInput) {
  if (group == nullptr) return;
  group->alpha = alpha;
  group->blocksRaycasts = catchesInput;
}

}  // namespace

void LoadCanvas::Awake() {
  // The position found here becomes the rest of every later slide, so contentRectT has to be bound
  // before this runs.
  if (const engine::RectTransform* content = contentRectT.Get()) {
    oriRectTPos = content->anchoredPosition();
  }
  if (engine::CanvasGroup* content = loadContentCanG.Get()) content->alpha = 0.f;
  if (engine::CanvasGroup* screen = sumCanG.Get()) screen->alpha = 1.f;
  m_Hubs.Listen(GlobalMessageHub::OpenOpenCreditPanel, {this, &LoadCanvas::OpenOpenCreditPanel});
  m_Hubs.Listen(GlobalMessageHub::OnSceneLoadStart, {this, &LoadCanvas::OnSceneLoadStart});
  m_Hubs.Listen(GlobalMessageHub::OnSceneLoadProgressing,
                {this, &LoadCanvas::OnSceneLoadProgressing});
  m_Hubs.Listen(GlobalMessageHub::OnSceneLoadComplete, {this, &LoadCanvas::OnSceneLoadComplete});
}

void LoadCanvas::ShowRoot() {
  if (engine::GameObject* screen = root.Get()) screen->SetActive(true);
}

// The tween holds a copy of the label's handle and resolves it on each access. If the label is
// destroyed midway, reads give an empty text and writes are skipped.
engine::Tween LoadCanvas::AnimateText(const char* text, float seconds) {
  const engine::Handle<engine::Text> label = loadText;
  return engine::Tween::ToText(
      [label]() -> std::string_view {
        const engine::Text* t = label.Get();
        return t != nullptr ? std::string_view(t->text()) : std::string_view();
      },
      [label](std::string_view shown) {
        if (engine::Text* t = label.Get()) t->SetText(shown);
      },
      text, seconds);
}

void LoadCanvas::OpenOpenCreditPanel(bool showLogin) {
  AudioMessageHub::PlayMenuBGM.Invoke();
  ShowRoot();
  if (OpenCreditPanel* panel = openCreditPanel.Get()) panel->Show(showLogin);
}

void LoadCanvas::OnSceneLoadStart() {
  if (engine::Text* text = loadText.Get()) text->SetText("");
  loadProgress = 0;
  SetGroup(sumCanG.Get(), 1.f, true);
  ShowRoot();
  // A closing sequence left from the previous load would otherwise go on to fade out and
  // deactivate the screen this load needs.
  KillTween(Seq);
  KillTween(m_TextTween);
  if (engine::RectTransform* content = contentRectT.Get()) {
    // With a rest at y 110 and an offset of 60 the content starts at 50 and rises to 110;
    // completion later moves it on to 170.
    content->SetAnchoredPosition(oriRectTPos - glm::vec2(0.f, yAxisAnimOffset));
  }
  SetGroup(loadContentCanG.Get(), 0.f, true);
  Seq = engine::Sequence::Create();
  Seq.Join(TweenFade(loadContentCanG, 1.f, kContentInSeconds))
      .Join(TweenAnchorPos(contentRectT, oriRectTPos, kContentInSeconds)
                .SetEase(engine::Ease::OutCirc))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
  if (engine::Text* text = loadText.Get()) text->SetText("LOADING...0%");
}

void LoadCanvas::OnSceneLoadProgressing(int percent) {
  // A reported 100 is dropped here too, leaving the last text standing until OnSceneLoadComplete
  // writes it.
  if (percent < 0 || percent > kMaxShownProgress) return;
  loadProgress = percent;
  KillTween(m_TextTween);
  // Percent is 0..99, so the line always fits.
  std::array<char, 32> line{};
  std::snprintf(line.data(), line.size(), "LOADING...%d%%", percent);
  m_TextTween = AnimateText(line.data(), kProgressTextSeconds)
                    .SetUpdate(true)
                    .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void LoadCanvas::OnSceneLoadComplete() {
  KillTween(Seq);
  KillTween(m_TextTween);
  // A load may finish while the content is still sliding in, so it is put at its rest and made
  // opaque before the closing timeline begins.
  if (engine::RectTransform* content = contentRectT.Get()) {
    content->SetAnchoredPosition(oriRectTPos);
  }
  SetGroup(loadContentCanG.Get(), 1.f, true);
  if (engine::CanvasGroup* screen = sumCanG.Get()) screen->alpha = 1.f;
  const auto self = engine::Handle<LoadCanvas>::From(this);
  Seq = engine::Sequence::Create();
  // The text reaches 100% at 0.5 s and stays readable until 1.5 s, the content slides and fades
  // out until 2.0 s, and the whole screen fades from 2.0 to 2.5 s.
  Seq.Join(AnimateText("LOADING...100%", kCompleteTextSeconds))
      .Insert(kContentOutAt,
              TweenAnchorPosY(contentRectT, oriRectTPos.y + yAxisAnimOffset, kContentOutSeconds)
                  .SetEase(engine::Ease::OutCirc))
      .Insert(kContentOutAt, TweenFade(loadContentCanG, 0.f, kContentOutSeconds))
      .Insert(kScreenOutAt, TweenFade(sumCanG, 0.f, kScreenOutSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self] {
        // The sequence can outlive the component, so the canvas is looked up again through its
        // handle.
        LoadCanvas* canvas = self.Get();
        if (canvas == nullptr) return;
        if (OpenCreditPanel* panel = canvas->openCreditPanel.Get()) panel->Hide();
        if (engine::CanvasGroup* screen = canvas->sumCanG.Get()) screen->blocksRaycasts = false;
        if (engine::GameObject* screen = canvas->root.Get()) screen->SetActive(false);
      });
}

}  // namespace game
