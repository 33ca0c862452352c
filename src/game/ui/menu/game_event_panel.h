#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

/// The daily reward panel: drops in over a dimmed menu, and its confirm button closes it and
/// plays a rewarded advert, whose completion grants the reward (an unfinished one says
/// "广告没看完"). Every advert's outcome is reported as "#watchAd". Runs on unscaled time.
class GameEventPanel final : public engine::Component {
 public:
  static constexpr float kBgFadeSeconds = 0.2f;
  static constexpr float kDropSeconds = 0.5f;
  static constexpr float kPanelFadeSeconds = 0.3f;
  static constexpr float kShrinkSeconds = 0.5f;
  static constexpr float kFlyOffSeconds = 0.3f;
  static constexpr glm::vec2 kFlyOffTo{-300.f, 150.f};  // interface units
  static constexpr float kNotWatchedSeconds = 1.f;

  engine::Handle<engine::GameObject> sumRoot;
  engine::Handle<engine::CanvasGroup> dailyRewardPanelCanG;
  engine::Handle<engine::RectTransform> dailyRewardPanelRectT;
  engine::Handle<engine::CanvasGroup> bgCanG;
  float animOffset = 80.f;  // interface units the panel drops from

  void OpenDailyAdRewardPanel();
  void OnAdRewardCloseBtnPressed();
  void OnAdRewardConfirmBtnPressed();
  /// The advert's answer: the reward on success, a notice otherwise, the report either way.
  static void OnRewardVideoClosed(bool result, int code);
  bool IsOpen() const { return m_Open; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  void Close();

  engine::Sequence seq;
  bool m_Open = false;  // a close or confirm counts once per opening
  HubSubscriptions m_Hubs;
};

}  // namespace game
