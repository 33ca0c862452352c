#pragma once

#include <glm/vec3.hpp>

#include "engine/input/gamepad_rumble.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Transform;
}

namespace game {

/// A short rumble of the gamepad when the player's shot hits an enemy (a harder one for the
/// head) and a heavier one when the player is hurt, while the player's settings ask for it.
/// It asks the engine, which knows whether any pad can rumble.
class RumbleFeedback final : public engine::Component {
 public:
  static constexpr engine::RumblePulse kHitPulse{0.1f, 0.35f, 0.06f};    // strengths, seconds
  static constexpr engine::RumblePulse kHeadPulse{0.2f, 0.7f, 0.09f};    // strengths, seconds
  static constexpr engine::RumblePulse kHurtPulse{0.75f, 0.35f, 0.22f};  // strengths, seconds

  bool IsOn() const { return m_On; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Subscriptions.Clear(); }

 private:
  void SetOn(bool on) { m_On = on; }
  void OnHitHostile(bool headShot);
  void OnHurt(engine::Handle<engine::Transform> player, glm::vec3 from);

  bool m_On = false;
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
