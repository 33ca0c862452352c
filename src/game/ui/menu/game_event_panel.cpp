/*
 * Opens and closes the daily reward panel and leads a confirmed press to the rewarded advert and
 * its outcome. m_Open marks whether presses count, while a single sequence animates either
 * direction, so starting one stops the other. Confirming closes the panel first and then asks for
 * the advert. The result goes out as a reward event or a message, and is reported to analytics in
 * both cases.
 */
#include "game/ui/menu/game_event_panel.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/core/message_info.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/opening/opening_tweens.h"

namespace game {

void GameEventPanel::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::OpenDailyAdPanel,
                {this, &GameEventPanel::OpenDailyAdRewardPanel});
  // Only the child root is switched off, not the object that carries this component and listens
  // for the open event.
  if (engine::GameObject* root = sumRoot.Get()) root->SetActive(false);
  if (engine::CanvasGroup* bg = bgCanG.Get()) {
    bg->alpha = 0.f;
    bg->blocksRaycasts = false;
  }
}

void GameEventPanel::OpenDailyAdRewardPanel() {
  m_Open = true;
  if (engine::GameObject* root = sumRoot.Get()) root->SetActive(true);
  if (engine::CanvasGroup* panel = dailyRewardPanelCanG.Get()) panel->alpha = 0.f;
  if (engine::RectTransform* rect = dailyRewardPanelRectT.Get()) {
    // Sets the starting pose above the resting place. The scale has to be restored too, since
    // closing shrinks the panel to 0.
    rect->SetAnchoredPosition({0.f, animOffset});
    rect->transform()->SetLocalScale(glm::vec3(1.f));
  }
  if (engine::CanvasGroup* bg = bgCanG.Get()) {
    bg->alpha = 0.f;
    // Input is blocked from the first frame, before the dim layer has faded in, so no tap reaches
    // the menu behind it.
    bg->blocksRaycasts = true;
  }
  // A closing sequence left running would deactivate the root under the reopened panel when it
  // completes.
  KillTween(seq);
  seq = engine::Sequence::Create();
  // The background fades in first; the drop and the panel's own fade then run together.
  seq.Append(TweenFade(bgCanG, 1.f, kBgFadeSeconds))
      .Append(TweenAnchorPos(dailyRewardPanelRectT, glm::vec2(0.f), kDropSeconds)
                  .SetEase(engine::Ease::OutCirc))
      .Join(TweenFade(dailyRewardPanelCanG, 1.f, kPanelFadeSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void GameEventPanel::Close() {
  // Cleared before the animation starts, so both button handlers ignore presses while the panel
  // leaves.
  m_Open = false;
  // Jumps to the fully open pose, so closing looks the same even when it interrupts the opening.
  if (engine::CanvasGroup* bg = bgCanG.Get()) bg->alpha = 1.f;
  if (engine::CanvasGroup* panel = dailyRewardPanelCanG.Get()) panel->alpha = 1.f;
  engine::RectTransform* rect = dailyRewardPanelRectT.Get();
  if (rect != nullptr) {
    rect->SetAnchoredPosition(glm::vec2(0.f));
    rect->transform()->SetLocalScale(glm::vec3(1.f));
  }
  const auto panelTransform =
      engine::Handle<engine::Transform>::From(rect != nullptr ? rect->transform() : nullptr);
  KillTween(seq);
  seq = engine::Sequence::Create();
  // The background fades out first, then the panel shrinks, fades and flies off together.
  seq.Append(TweenFade(bgCanG, 0.f, kBgFadeSeconds))
      .Append(TweenScale(panelTransform, 0.f, kShrinkSeconds))
      .Join(TweenFade(dailyRewardPanelCanG, 0.f, kPanelFadeSeconds))
      .Join(TweenAnchorPos(dailyRewardPanelRectT, kFlyOffTo, kFlyOffSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<GameEventPanel>::From(this)] {
        // The component may be destroyed before the sequence ends, hence the handle. Until this
        // point the dim layer goes on blocking taps.
        GameEventPanel* panel = self.Get();
        if (panel == nullptr) return;
        if (engine::GameObject* root = panel->sumRoot.Get()) root->SetActive(false);
        if (engine::CanvasGroup* bg = panel->bgCanG.Get()) bg->blocksRaycasts = false;
      });
}

void GameEventPanel::OnAdRewardCloseBtnPressed() {
  if (m_Open) Close();
}

void GameEventPanel::OnAdRewardConfirmBtnPressed() {
  // A second press while the panel leaves would ask for a second advert.
  if (!m_Open) return;
  Close();
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ShowRewardVideo(&OnRewardVideoClosed);
  } else {
    // Without an ads manager the press counts as an advert not watched, so the player still gets a
    // message.
    OnRewardVideoClosed(false, 0);
  }
}

// Called without a panel instance, so the advert may end after the panel is gone.
void GameEventPanel::OnRewardVideoClosed(bool result, int code) {
  (void)code;
  if (result) {
    GameEventMessageHub::OnPlayerGetDailyAdReward.Invoke();
  } else {
    GlobalMessageHub::ShowTheMessage.Invoke(MessageInfo("广告没看完", kNotWatchedSeconds));
  }
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->Report(EventIdDefine::watchAdEventId,
                      EventData()
                          .Add(EventAttributeIdDefine::successId, result)
                          .Add(EventAttributeIdDefine::descId, "每日广告"));
  }
}

}  // namespace game
