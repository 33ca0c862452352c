/*
 * Shows and hides the daily reward button on a hub event and keeps its notification icon pulsing
 * while it is up. ToggleBtn is the single switch: it stops whichever tweens belong to the other
 * state before starting its own. A press only raises another hub event, which the reward panel
 * listens to.
 */
#include "game/ui/menu/daily_ad_reward_btn.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/opening/opening_tweens.h"

namespace game {

void DailyAdRewardBtn::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::ToggleDailyAdRewardBtn,
                {this, &DailyAdRewardBtn::ToggleBtn});
  toggleFlag = false;
  // Hidden directly, because ToggleBtn(false) would return early with the flag already false.
  if (engine::GameObject* root = btnRoot.Get()) root->SetActive(false);
}

void DailyAdRewardBtn::StopPulse() {
  KillTween(m_IconScale);
  KillTween(m_IconFade);
}

void DailyAdRewardBtn::ToggleBtn(bool flag) {
  if (flag == toggleFlag) return;
  toggleFlag = flag;
  // A hide still in progress would switch the root off on completion, even though the button had
  // been shown again.
  KillTween(m_Hide);
  const auto owner = engine::Handle<engine::Trackable>::From(this);
  if (!flag) {
    StopPulse();
    // Presses stop at once, though the button stays active until its 0.3 s fade ends.
    if (engine::CanvasGroup* group = canG.Get()) group->blocksRaycasts = false;
    m_Hide = TweenFade(canG, 0.f, kHideSeconds)
                 .SetUpdate(true)
                 .SetTarget(owner)
                 .OnComplete([root = btnRoot] {
                   if (engine::GameObject* object = root.Get()) object->SetActive(false);
                 });
    return;
  }
  if (engine::GameObject* root = btnRoot.Get()) root->SetActive(true);
  if (engine::CanvasGroup* group = canG.Get()) {
    // Undoes what an earlier hide left: zero alpha and blocked input.
    group->alpha = 1.f;
    group->blocksRaycasts = true;
  }
  StopPulse();
  engine::RectTransform* icon = notifyIconRectT.Get();
  // A stopped pulse can leave the icon at any size up to 1.7, so scale and alpha go back to 1
  // before the new loops start.
  if (icon != nullptr) icon->transform()->SetLocalScale(glm::vec3(1.f));
  const auto iconTransform =
      engine::Handle<engine::Transform>::From(icon != nullptr ? icon->transform() : nullptr);
  m_IconScale = TweenScale(iconTransform, kPulseScale, kPulseSeconds)
                    .SetLoops(-1, engine::LoopType::Restart)
                    .SetUpdate(true)
                    .SetTarget(owner);
  engine::Image* image = notifyImg.Get();
  if (image != nullptr) image->color.a = 1.f;
  m_IconFade = TweenGraphicAlpha(engine::Handle<engine::Graphic>::From(image), 0.f, kPulseSeconds)
                   .SetLoops(-1, engine::LoopType::Restart)
                   .SetUpdate(true)
                   .SetTarget(owner);
}

void DailyAdRewardBtn::OnRewardBtnPressed() {
  UIMessageHub_MainMenu::OpenDailyAdPanel.Invoke();
}

}  // namespace game
