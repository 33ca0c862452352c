#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
}

namespace game {

/// The picture behind the menu's pages. It fades out for the gunsmith, whose gun showcase
/// stands where it would be, and back in for the other pages.
class MenuBackGround_MainMenu final : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  engine::Handle<engine::CanvasGroup> canG;

  void ToggleBackGround(bool flag);

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  bool toggleFlag = false;
  // The first toggle always applies: a menu that opens on the gunsmith must hide the picture,
  // though the flag's start value already says "hidden".
  bool m_Toggled = false;
  HubSubscriptions m_Hubs;
};

}  // namespace game
