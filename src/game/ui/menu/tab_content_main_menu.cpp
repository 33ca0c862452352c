/*
 * Slides and fades a menu page in or out, depending on whether the page swap message names it.
 * Awake sets the hidden state without animation; later swaps go through the view's active and
 * inactive events to DisplayTab or HideTab. Both drive the same alpha and position, so each kills
 * the running sequences before it starts its own. A page takes input from the end of its entry
 * until it begins to leave.
 */
#include "game/ui/menu/tab_content_main_menu.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {
namespace {

void SetBlocking(engine::CanvasGroup* group, bool on) {
  if (group == nullptr) return;
  group->blocksRaycasts = on;
  group->interactable = on;
}

}  // namespace

void TabContent_MainMenu::Awake() {
  BaseUIView::Awake();
  engine::CanvasGroup* group = canG.Get();
  SetBlocking(group, false);
  if (group != nullptr) group->alpha = 0.f;
  if (engine::RectTransform* rect = rectT.Get()) rect->SetAnchoredPosition({0.f, 0.f});
  if (engine::GameObject* root = contentRoot.Get()) root->SetActive(false);
}

void TabContent_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  OnActive.AddListener({this, &TabContent_MainMenu::DisplayTab});
  OnInactive.AddListener({this, &TabContent_MainMenu::HideTab});
  m_Hubs.Listen(UIMessageHub_MainMenu::OnTabContentSwapped,
                {this, &TabContent_MainMenu::ReceiveTabState});
}

void TabContent_MainMenu::ReceiveTabState(ContentTabE curActiveTabE) {
  ToggleActive(curActiveTabE == representTabE);
}

void TabContent_MainMenu::KillSequences() {
  KillTween(displaySeq);
  KillTween(HideSeq);
}

void TabContent_MainMenu::DisplayTab() {
  if (engine::GameObject* root = contentRoot.Get()) root->SetActive(true);
  // In front of the page that is leaving, so the two never interleave.
  if (engine::RectTransform* rect = rectT.Get()) rect->transform()->SetAsLastSibling();
  // A hide left running would reach its completion and switch off the page that is now being
  // shown.
  KillSequences();
  if (engine::RectTransform* rect = rectT.Get()) rect->SetAnchoredPosition({0.f, kSlideOffset});
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = 0.f;
  const engine::Handle<engine::CanvasGroup> group = canG;
  displaySeq = engine::Sequence::Create();
  // At the default duration the fade takes 0.5 - 0.3 = 0.2 seconds; the clamp keeps durations
  // under 0.3 from going negative.
  displaySeq.Join(TweenFade(group, 1.f, std::max(seqDuration - kFadeShorterBy, 0.f)))
      .Join(TweenAnchorPosY(rectT, 0.f, seqDuration))
      .SetEase(engine::Ease::OutCirc)
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([group] { SetBlocking(group.Get(), true); });
}

void TabContent_MainMenu::HideTab() {
  // A display left running would turn input back on at its end, for a page that is leaving.
  KillSequences();
  if (engine::RectTransform* rect = rectT.Get()) rect->SetAnchoredPosition({0.f, 0.f});
  SetBlocking(canG.Get(), false);
  // The callback holds the root's handle rather than `this`, and the root is switched off only
  // when the whole sequence has ended.
  const engine::Handle<engine::GameObject> root = contentRoot;
  HideSeq = engine::Sequence::Create();
  HideSeq.Join(TweenFade(canG, 0.f, std::max(seqDuration - kFadeShorterBy, 0.f)))
      .Join(TweenAnchorPosY(rectT, -kSlideOffset, seqDuration))
      .SetEase(engine::Ease::OutCirc)
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([root] {
        if (engine::GameObject* page = root.Get()) page->SetActive(false);
      });
}

}  // namespace game
