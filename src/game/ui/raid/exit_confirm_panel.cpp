/*
 * Builds and runs the question asked before leaving a raid. Showing plays an animator state, and
 * LateUpdate turns that state's progress into alpha and scale; hiding fades the group with a tween
 * instead. Both drive the same alpha, so showing kills the tween and hiding disables the animator.
 * toggleFlag marks the panel as open and gates LateUpdate and both buttons, while m_Confirmed
 * limits each opening to one exit request.
 */
#include "game/ui/raid/exit_confirm_panel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/asset_catalog.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/raid_panel_widgets.h"
#include "game/ui/raid/raid_screen_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kDialogSize{1000.f, 520.f};  // reference units
constexpr glm::vec2 kTitlePos{0.f, 170.f};
constexpr glm::vec2 kDescriptionPos{0.f, 40.f};
constexpr glm::vec2 kLineSize{900.f, 80.f};
constexpr glm::vec2 kConfirmPos{-220.f, -150.f};
constexpr glm::vec2 kCancelPos{220.f, -150.f};
constexpr float kDescriptionFontSize = 38.f;
constexpr glm::vec4 kCancelColour{0.22f, 0.24f, 0.27f, 0.95f};

// Loaded on the first call and then kept. A null result is kept too, so a failed load is not tried
// again.
std::shared_ptr<const engine::AnimatorController> Controller() {
  // One file for every raid; a broken one was reported on load and the panel then shows at once.
  static const std::shared_ptr<const engine::AnimatorController> controller =
      engine::AnimatorController::Load(
          engine::AssetCatalog::DefaultDataFolder() / ExitConfirmPanel::kController,
          "data/" + std::string(ExitConfirmPanel::kController));
  return controller;
}

}  // namespace

ExitConfirmPanel* ExitConfirmPanel::Build() {
  engine::GameObject* canvasObject = raid_screen::MakeCanvas("ExitConfirmPanel", kSortingOrder);
  if (canvasObject == nullptr) return nullptr;
  auto* panel = canvasObject->AddComponent<ExitConfirmPanel>();
  const auto self = engine::Handle<ExitConfirmPanel>::From(panel);
  engine::RectTransform* rootRect = raid_screen::Stretch("PanelRoot", *canvasObject->transform());
  auto* group = rootRect->gameObject()->AddComponent<engine::CanvasGroup>();
  raid_screen::MakeBackdrop(*rootRect->transform(), raid_screen::kDimColour);
  engine::RectTransform* dialog =
      MakeRect("Dialog", *rootRect->transform(), kCenter, kCenter, {0.f, 0.f}, kDialogSize);
  raid_screen::AddPlate(*dialog, raid_screen::kCardColour);
  engine::Transform& tree = *dialog->transform();
  AddText(*MakeRect("TitleText", tree, kCenter, kCenter, kTitlePos, kLineSize),
          raid_screen::kTitleFontSize, engine::TextAlignment::MiddleCenter, kAccentColour)
      ->SetText(kTitleText);
  AddText(*MakeRect("DescriptionText", tree, kCenter, kCenter, kDescriptionPos, kLineSize),
          kDescriptionFontSize, engine::TextAlignment::MiddleCenter)
      ->SetText(kDescriptionText);
  raid_screen::MakeButton("ConfirmButton", tree, kConfirmPos, kConfirmText,
                          raid_screen::kLeaveColour, [self] {
                            if (ExitConfirmPanel* p = self.Get()) p->ConfirmBtnDown();
                          });
  raid_screen::MakeButton("CancelButton", tree, kCancelPos, kCancelText, kCancelColour, [self] {
    if (ExitConfirmPanel* p = self.Get()) p->CancelBtnDown();
  });
  auto* animator = rootRect->gameObject()->AddComponent<engine::Animator>();
  if (auto controller = Controller()) animator->SetController(controller);

  // Awake uses root, anim and canG as soon as the object is activated below, so they must be set
  // first.
  panel->root = engine::Handle<engine::GameObject>::From(rootRect->gameObject());
  panel->anim = engine::Handle<engine::Animator>::From(animator);
  panel->canG = engine::Handle<engine::CanvasGroup>::From(group);
  panel->dialogRectT = engine::Handle<engine::RectTransform>::From(dialog);
  canvasObject->SetActive(true);
  return panel;
}

void ExitConfirmPanel::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenExitConfirmCanvas,
                         {this, &ExitConfirmPanel::ShowExitConfirm});
  if (engine::Animator* animator = anim.Get()) {
    // Lets the entrance play while game time is stopped, to match the unscaled fade in
    // HideExitConfirm.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  }
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = 0.f;
  raid_screen::SetTouchable(canG, false);
  if (engine::GameObject* object = root.Get()) object->SetActive(false);
}

void ExitConfirmPanel::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

void ExitConfirmPanel::ShowExitConfirm() {
  toggleFlag = true;
  m_Confirmed = false;
  // A hide still in progress would pull the alpha down and then switch off the root of the
  // reopened panel.
  seq.Kill();
  raid_screen::SetTouchable(canG, true);
  // HideExitConfirm leaves the animator disabled, so it has to be enabled again before Play.
  if (engine::Animator* animator = anim.Get()) animator->SetEnabled(true);
  if (engine::GameObject* object = root.Get()) object->SetActive(true);
  engine::Animator* animator = anim.Get();
  // Without a controller there is no show state for LateUpdate to follow, so the alpha is set to
  // full directly.
  if (animator != nullptr && animator->controller() != nullptr) {
    animator->Play(kShowState);
  } else if (engine::CanvasGroup* group = canG.Get()) {
    group->alpha = 1.f;
  }
}

void ExitConfirmPanel::LateUpdate() {
  const engine::Animator* animator = anim.Get();
  if (!toggleFlag || animator == nullptr || !animator->enabled() || animator->layerCount() == 0) {
    return;
  }
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  if (!state.IsName(kShowState)) return;
  // The clamp holds the panel at full once the state has played past its end. OutCirc moves fast
  // at first: at 0.5 it gives sqrt(1 - 0.25), about 0.87, so the panel is mostly visible halfway
  // through.
  const float shown =
      engine::EaseValue(engine::Ease::OutCirc, std::clamp(state.normalizedTime, 0.f, 1.f));
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = shown;
  if (engine::RectTransform* dialog = dialogRectT.Get()) {
    // Scale runs from kHiddenScale at shown 0 to exactly 1 at shown 1, in step with the alpha.
    dialog->transform()->SetLocalScale(glm::vec3(kHiddenScale + (1.f - kHiddenScale) * shown));
  }
}

void ExitConfirmPanel::HideExitConfirm() {
  toggleFlag = false;
  raid_screen::SetTouchable(canG, false);
  // Together with the cleared toggleFlag, this keeps LateUpdate from writing the alpha over the
  // fade.
  if (engine::Animator* animator = anim.Get()) animator->SetEnabled(false);
  seq.Kill();
  seq = engine::Sequence::Create();
  seq.Append(FadeGroup(canG, 0.f, kHideSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([object = root] {
        if (engine::GameObject* o = object.Get()) o->SetActive(false);
      });
}

void ExitConfirmPanel::ConfirmBtnDown() {
  // A second tap while the raid unloads must not ask again.
  if (!toggleFlag || m_Confirmed) return;
  // Only ShowExitConfirm resets this. The panel stays visible but takes no more taps after the
  // request.
  m_Confirmed = true;
  raid_screen::SetTouchable(canG, false);
  IngameMessageHub::RequestForceExitGame.Invoke();
}

void ExitConfirmPanel::CancelBtnDown() {
  // Drops a second tap during the fade-out, which would otherwise start the fade over.
  if (!toggleFlag) return;
  HideExitConfirm();
}

}  // namespace game
