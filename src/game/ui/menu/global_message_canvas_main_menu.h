#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/message_info.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// The menu's floating message line: a message drops in from above, stays its duration and
/// drops out below. A newer one pushes the shown one out first; messages are not queued, so of
/// several arriving during a push-out the last is shown. Lives in the boot scene, since the
/// login flow speaks before the menu exists, and runs on unscaled time.
class GlobalMessageCanvas_MainMenu final : public engine::Component {
 public:
  static constexpr float kInOutSeconds = 0.2f;
  static constexpr float kPushOutSeconds = 0.1f;

  engine::Handle<engine::RectTransform> messageRectT;
  engine::Handle<engine::CanvasGroup> messageCanG;
  engine::Handle<engine::Text> messageText;
  float animOffset = 40.f;  // interface units the message travels

  void FetchMessageInfo(const MessageInfo& info);
  bool IsShowingMessage() const { return isShowingMessage; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  void ShowMessageInSpare(const MessageInfo& info);
  void ShowMessageInBusy(const MessageInfo& info);

  bool isShowingMessage = false;
  engine::Sequence seq;
  glm::vec2 oriPos{0.f};
  MessageInfo m_Waiting;  // the message that drops in once the push-out ends
  HubSubscriptions m_Hubs;
};

}  // namespace game
