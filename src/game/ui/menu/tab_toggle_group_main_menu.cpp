/*
 * Runs a set of toggle buttons, each paired with a panel, and keeps one pair open. A press travels
 * through the button's clickEvent to the group, which switches the current pair off and the new
 * one on; the button answers with a highlight, the panel with a slide and fade. Pairs have to be
 * added before Init for it to reset them and open the default. Callbacks that can outlive their
 * target go through handles.
 */
#include "game/ui/menu/tab_toggle_group_main_menu.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {

void TabToggleButton_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  OnActive.AddListener({this, &TabToggleButton_MainMenu::ToggleActiveLook});
  OnInactive.AddListener({this, &TabToggleButton_MainMenu::ToggleInactiveLook});
}

void TabToggleButton_MainMenu::ShowLook(bool active) {
  KillTween(m_Anim);
  m_Anim = PlaySelectLook(engine::Handle<engine::Trackable>::From(this), anim, textList, active);
}

void TabToggleButton_MainMenu::RefreshUI(std::string_view title, std::string_view description,
                                         std::string_view icon) {
  for (const auto& handle : textList) {
    if (engine::Text* text = handle.Get()) text->SetText(title);
  }
  for (const auto& handle : iconList) {
    if (engine::Image* image = handle.Get()) image->SetSprite(icon);
  }
  for (const auto& handle : descriptionList) {
    if (engine::Text* text = handle.Get()) text->SetText(description);
  }
}

void TabToggleButton_MainMenu::OnPointerDown(engine::PointerEventData&) {
  clickEvent.Invoke(this);
}

void TabToggleContent_MainMenu::Awake() {
  BaseUIView::Awake();
  // The resting position must be taken before HideContent, which places the panel by it and then
  // starts to move it away.
  if (const engine::RectTransform* rect = rectT.Get()) oriAnchorPos = rect->anchoredPosition();
  HideContent();
}

void TabToggleContent_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  OnActive.AddListener({this, &TabToggleContent_MainMenu::ShowContent});
  OnInactive.AddListener({this, &TabToggleContent_MainMenu::HideContent});
}

void TabToggleContent_MainMenu::KillSequences() {
  KillTween(showSeq);
  KillTween(HideSeq);
}

void TabToggleContent_MainMenu::ShowContent() {
  if (engine::RectTransform* rect = rectT.Get()) {
    rect->transform()->SetAsLastSibling();
  }
  KillSequences();
  if (engine::RectTransform* rect = rectT.Get()) {
    // Entry starts at rest plus the offset and the exit ends at rest minus it, so the motion keeps
    // one direction: an offset of 100 runs from 100 to 0, and later from 0 to -100.
    rect->SetAnchoredPosition(oriAnchorPos + oppositeOffSet);
  }
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = 0.f;
  const engine::Handle<engine::CanvasGroup> group = canG;
  showSeq = engine::Sequence::Create();
  showSeq.Join(TweenFade(group, 1.f, std::max(seqDuration - kFadeShorterBy, 0.f)))
      .Join(TweenAnchorPos(rectT, oriAnchorPos, seqDuration))
      .SetEase(engine::Ease::OutCirc)
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([group] {
        if (engine::CanvasGroup* g = group.Get()) {
          g->blocksRaycasts = true;
          g->interactable = true;
        }
      });
}

void TabToggleContent_MainMenu::HideContent() {
  KillSequences();
  if (engine::RectTransform* rect = rectT.Get()) rect->SetAnchoredPosition(oriAnchorPos);
  if (engine::CanvasGroup* group = canG.Get()) {
    // The panel's object stays switched on at zero alpha, so without this the invisible panel
    // could still catch presses meant for the open one.
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  HideSeq = engine::Sequence::Create();
  HideSeq.Join(TweenFade(canG, 0.f, std::max(seqDuration - kFadeShorterBy, 0.f)))
      .Join(TweenAnchorPos(rectT, oriAnchorPos - oppositeOffSet, seqDuration))
      .SetEase(engine::Ease::OutCirc)
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void TabToggleGroup_MainMenu::Add(TabToggleButton_MainMenu* button,
                                  TabToggleContent_MainMenu* content) {
  // Only the button is required; Switch tests the content separately, so a button without a panel
  // still changes its look.
  if (button == nullptr) return;
  toggleDict.emplace_back(engine::Handle<TabToggleButton_MainMenu>::From(button),
                          engine::Handle<TabToggleContent_MainMenu>::From(content));
  const auto self = engine::Handle<TabToggleGroup_MainMenu>::From(this);
  button->clickEvent.AddListener([self](TabToggleButton_MainMenu* pressed) {
    if (TabToggleGroup_MainMenu* group = self.Get()) group->ReceiveToggleButtonDown(pressed);
  });
  // The first button added becomes the default, unless one was set beforehand.
  if (defaultActiveBtn.Get() == nullptr) defaultActiveBtn = toggleDict.back().first;
}

void TabToggleGroup_MainMenu::Switch(const engine::Handle<TabToggleButton_MainMenu>& button,
                                     bool flag) {
  for (const Pair& pair : toggleDict) {
    // The loop goes on after a match, so a button added with two panels switches both.
    if (pair.first != button) continue;
    if (TabToggleButton_MainMenu* b = pair.first.Get()) b->ToggleButtonState(flag);
    if (TabToggleContent_MainMenu* c = pair.second.Get()) c->ToggleActive(flag);
  }
}

void TabToggleGroup_MainMenu::Init() {
  // The default pair is switched off here too, so that every pair starts from the same state
  // before one is opened.
  for (const Pair& pair : toggleDict) Switch(pair.first, false);
  curActiveBtn = defaultActiveBtn;
  Switch(curActiveBtn, true);
}

void TabToggleGroup_MainMenu::ReceiveToggleButtonDown(TabToggleButton_MainMenu* triggeredBtn) {
  const auto triggered = engine::Handle<TabToggleButton_MainMenu>::From(triggeredBtn);
  // Pressing the open button again is ignored; otherwise its panel would hide and replay its
  // entry.
  if (triggeredBtn == nullptr || triggered == curActiveBtn) return;
  // This call needs curActiveBtn to hold the old button still, so the assignment has to come
  // between the two switches.
  Switch(curActiveBtn, false);
  curActiveBtn = triggered;
  Switch(curActiveBtn, true);
}

}  // namespace game
