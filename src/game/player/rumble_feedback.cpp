/*
 * Turns hit and hurt events into gamepad rumble requests, gated by one flag that starts from the
 * saved setting and then follows its change event.
 */
#include "game/player/rumble_feedback.h"

#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/save/save_records.h"

namespace game {

void RumbleFeedback::Awake() {
  // If no settings are returned, m_On stays false and nothing rumbles until a change event turns
  // it on.
  if (const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke()) {
    m_On = settings->gamepadRumble;
  }
  m_Subscriptions.Listen(SettingMessageHub::OnGamepadRumbleChange, {this, &RumbleFeedback::SetOn});
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerHitHostile,
                         {this, &RumbleFeedback::OnHitHostile});
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerHurt, {this, &RumbleFeedback::OnHurt});
}

void RumbleFeedback::OnHitHostile(bool headShot) {
  if (m_On) engine::GamepadRumble::Request(headShot ? kHeadPulse : kHitPulse);
}

void RumbleFeedback::OnHurt(engine::Handle<engine::Transform>, glm::vec3) {
  if (m_On) engine::GamepadRumble::Request(kHurtPulse);
}

}  // namespace game
