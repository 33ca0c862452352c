/*
 * Shows one line of text at a time by sliding and fading it with tween sequences. A message from
 * the hub goes straight to the drop-in, or, while another is showing, into m_Waiting behind a
 * short push-out whose completion starts the drop-in. isShowingMessage chooses between the two
 * paths, and both kill and rebuild the shared seq. Awake must run first, because it records the
 * rest position from which every movement is measured.
 */
#include "game/ui/menu/global_message_canvas_main_menu.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {

void GlobalMessageCanvas_MainMenu::Awake() {
  m_Hubs.Listen(GlobalMessageHub::ShowTheMessage,
                {this, &GlobalMessageCanvas_MainMenu::FetchMessageInfo});
  isShowingMessage = false;
  if (engine::RectTransform* rect = messageRectT.Get()) {
    // The authored position becomes the rest place, and the line is parked above it: a rest y of
    // 100 with an offset of 40 waits at 140.
    oriPos = rect->anchoredPosition();
    rect->SetAnchoredPosition(oriPos + glm::vec2(0.f, animOffset));
  }
  if (engine::CanvasGroup* group = messageCanG.Get()) {
    group->alpha = 0.f;
    group->blocksRaycasts = false;
  }
  if (engine::Text* text = messageText.Get()) text->SetText("");
}

void GlobalMessageCanvas_MainMenu::FetchMessageInfo(const MessageInfo& info) {
  if (isShowingMessage) {
    ShowMessageInBusy(info);
  } else {
    ShowMessageInSpare(info);
  }
}

void GlobalMessageCanvas_MainMenu::ShowMessageInSpare(const MessageInfo& info) {
  if (engine::CanvasGroup* group = messageCanG.Get()) group->alpha = 0.f;
  if (engine::RectTransform* rect = messageRectT.Get()) {
    rect->SetAnchoredPosition(oriPos + glm::vec2(0.f, animOffset));
  }
  if (engine::Text* text = messageText.Get()) text->SetText(info.Content);
  // The old sequence drives the same position and alpha, so it has to end before a new one is
  // built.
  KillTween(seq);
  isShowingMessage = true;
  // The slide-in counts too: a Duration of 1 leaves at 1.2 and is gone at 1.4, so the line rests
  // for its full Duration.
  const float leaveAt = info.Duration + kInOutSeconds;
  seq = engine::Sequence::Create();
  seq.Join(TweenFade(messageCanG, 1.f, kInOutSeconds).SetEase(engine::Ease::OutCirc))
      .Join(TweenAnchorPos(messageRectT, oriPos, kInOutSeconds).SetEase(engine::Ease::OutCirc))
      .Insert(leaveAt, TweenFade(messageCanG, 0.f, kInOutSeconds).SetEase(engine::Ease::OutCirc))
      .Insert(leaveAt,
              TweenAnchorPos(messageRectT, oriPos - glm::vec2(0.f, animOffset), kInOutSeconds)
                  .SetEase(engine::Ease::OutCirc))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<GlobalMessageCanvas_MainMenu>::From(this)] {
        // Cleared only after the exit ends, so a message arriving during the exit still takes the
        // push-out path.
        if (GlobalMessageCanvas_MainMenu* canvas = self.Get()) canvas->isShowingMessage = false;
      });
}

void GlobalMessageCanvas_MainMenu::ShowMessageInBusy(const MessageInfo& info) {
  KillTween(seq);
  isShowingMessage = true;
  // Kept by value: the sender's message lives only for its call.
  m_Waiting = info;
  seq = engine::Sequence::Create();
  seq.Join(TweenAnchorPos(messageRectT, oriPos - glm::vec2(0.f, animOffset), kPushOutSeconds)
               .SetEase(engine::Ease::OutCirc))
      .Join(TweenFade(messageCanG, 0.f, kPushOutSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<GlobalMessageCanvas_MainMenu>::From(this)] {
        if (GlobalMessageCanvas_MainMenu* canvas = self.Get()) {
          const MessageInfo next = canvas->m_Waiting;
          canvas->ShowMessageInSpare(next);
        }
      });
}

}  // namespace game
