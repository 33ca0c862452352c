/*
 * Shows a yes-or-no question and runs the action that came with it if the player confirms. A hub
 * message calls OpenThePanel, which switches the objects on, starts the show look and stores the
 * action. Confirm and cancel both empty the stored action, and ClosePanel plays the hide look,
 * which switches the objects off at its end. m_Open turns false when hiding starts, not when it
 * ends.
 */
#include "game/ui/menu/op_confirm_panel_mainmenu.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {
namespace {

constexpr float kShownScale = 1.f;
constexpr float kHiddenScale = 0.85f;

}  // namespace

void OpConfirmPanel_Mainmenu::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::OpenTheOpConfirmPanel,
                {this, &OpConfirmPanel_Mainmenu::OpenThePanel});
  if (engine::GameObject* root = panelRoot.Get()) root->SetActive(false);
}

void OpConfirmPanel_Mainmenu::OpenThePanel(std::string_view title, std::string_view description,
                                           Delegate<void()> _confirmCb) {
  if (engine::GameObject* root = panelRoot.Get()) root->SetActive(true);
  m_Open = true;
  Play(true);
  if (engine::Text* text = titleText.Get()) text->SetText(title);
  if (engine::Text* text = descriptionText.Get()) text->SetText(description);
  // Replaces any action still waiting, so a question opened over another one drops the first
  // action.
  confirmCb = _confirmCb;
}

void OpConfirmPanel_Mainmenu::OnConfirmBtnPressed() {
  // Taken out before it runs: a second press while the panel fades, or a callback that opens
  // the panel again, must not run the same purchase twice.
  const Delegate<void()> callback = confirmCb;
  confirmCb = {};
  if (callback) callback();
  // An action that opened a new question keeps it on screen.
  if (!confirmCb) ClosePanel();
}

void OpConfirmPanel_Mainmenu::OnCancelBtnPressed() {
  confirmCb = {};
  ClosePanel();
}

void OpConfirmPanel_Mainmenu::ClosePanel() {
  // A repeated close leaves the running hide look alone instead of starting it again.
  if (!m_Open) return;
  m_Open = false;
  Play(false);
}

void OpConfirmPanel_Mainmenu::Play(bool show) {
  // Must come first: a hide still running would go on fading the panel and switch off the objects
  // just opened.
  KillTween(m_Look);
  const engine::Handle<engine::CanvasGroup> group = anim;
  if (engine::CanvasGroup* g = group.Get()) {
    // Input follows the new state at once, so the panel takes no presses while it fades out.
    g->interactable = show;
    g->blocksRaycasts = show;
    // Showing starts from transparent, while hiding starts from whatever alpha the panel has
    // reached.
    if (show) g->alpha = 0.f;
  }
  engine::Sequence look = engine::Sequence::Create();
  look.Join(TweenFade(group, show ? 1.f : 0.f, show ? kShowSeconds : kHideSeconds));
  if (engine::RectTransform* dialog = dialogT.Get()) {
    const engine::Handle<engine::RectTransform> rect = dialogT;
    if (show) dialog->transform()->SetLocalScale(glm::vec3(kHiddenScale));
    // Runs alongside the fade. The dialog is scaled evenly, so reading x is enough; it grows from
    // 0.85 to 1 or shrinks back to 0.85.
    look.Join(engine::Tween::To(
        [rect] {
          const engine::RectTransform* r = rect.Get();
          return r != nullptr ? r->transform()->localScale().x : kShownScale;
        },
        [rect](float v) {
          if (engine::RectTransform* r = rect.Get()) r->transform()->SetLocalScale(glm::vec3(v));
        },
        show ? kShownScale : kHiddenScale, show ? kShowSeconds : kHideSeconds));
  }
  // The panel works while the world is frozen.
  look.SetUpdate(true).SetTarget(engine::Handle<engine::Trackable>::From(this));
  if (!show) {
    const engine::Handle<engine::GameObject> root = panelRoot;
    // The objects go off only after the hide look has finished, or it would not be seen.
    look.OnComplete([root] {
      if (engine::GameObject* r = root.Get()) r->SetActive(false);
    });
  }
  m_Look = look;
}

}  // namespace game
