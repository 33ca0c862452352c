#pragma once

#include <deque>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/message_info.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The raid's short notices, shown one after the other: each drops in, writes itself out,
/// stays its duration and drops away before the next begins. Runs on game time, so the
/// notices wait while the world is frozen.
class GlobalMessageCanvas_Ingame final : public engine::Component {
 public:
  static constexpr int kSortingOrder = 15;  // over the HUD, under the raid's screens
  static constexpr float kFadeInSeconds = 0.2f;
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kRevealSeconds = 1.f;
  static constexpr float kFadeOutSeconds = 0.2f;

  /// Builds the canvas with its notice line, empty; nullptr without a running engine.
  static GlobalMessageCanvas_Ingame* Build();

  engine::Handle<engine::RectTransform> messageRectT;
  engine::Handle<engine::CanvasGroup> messageCanG;
  engine::Handle<engine::Text> messageText;
  float animOffset = 40.f;  // interface units the notice travels in and out

  /// Queues `info` behind the notices still waiting.
  void FetchMessageInfo(const MessageInfo& info);
  bool IsShowingMessage() const { return isShowingMessage; }
  std::size_t QueuedCount() const { return messageInfoQueue.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowMessage(const MessageInfo& info);

  std::deque<MessageInfo> messageInfoQueue;
  bool isShowingMessage = false;
  engine::Sequence seq;
  glm::vec2 oriPos{0.f};
  engine::Random m_ScrambleRng;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
