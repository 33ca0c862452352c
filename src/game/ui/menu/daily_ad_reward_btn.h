#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The menu's daily reward button, shown while today's reward waits, with a notification icon
/// that pulses until it is hidden again. Its press opens the reward panel. Starts hidden.
class DailyAdRewardBtn final : public engine::Component {
 public:
  static constexpr float kPulseScale = 1.7f;
  static constexpr float kPulseSeconds = 1.f;
  static constexpr float kHideSeconds = 0.3f;

  engine::Handle<engine::GameObject> btnRoot;
  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::RectTransform> notifyIconRectT;
  engine::Handle<engine::Image> notifyImg;

  void ToggleBtn(bool flag);
  void OnRewardBtnPressed();
  bool Shown() const { return toggleFlag; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  void StopPulse();

  bool toggleFlag = false;
  engine::Tween m_IconScale;
  engine::Tween m_IconFade;
  engine::Tween m_Hide;
  HubSubscriptions m_Hubs;
};

}  // namespace game
