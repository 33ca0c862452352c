/*
 * Takes the saved comfort values once and then follows live changes from the settings hub. Both
 * routes go through the same setters, so no value reaches the fields without passing the clamps
 * here.
 */
#include "game/player/view_comfort.h"

#include <algorithm>
#include <cmath>

#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"

namespace game {

float ViewComfort::SafeFieldOfView(float degrees) {
  // std::clamp hands a NaN straight back, since comparisons with it are false, so non-finite input
  // has to be caught first.
  if (!std::isfinite(degrees)) return PlayerSettingSaveData::kDefaultFieldOfView;
  return std::clamp(degrees, PlayerSettingSaveData::kMinFieldOfView,
                    PlayerSettingSaveData::kMaxFieldOfView);
}

float ViewComfort::SafeScale(float scale) {
  if (!std::isfinite(scale)) return PlayerSettingSaveData::kMaxComfortScale;
  return std::clamp(scale, PlayerSettingSaveData::kMinComfortScale,
                    PlayerSettingSaveData::kMaxComfortScale);
}

void ViewComfort::Listen() {
  if (const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke()) {
    SetFieldOfView(settings->fieldOfView);
    SetShakeScale(settings->screenShakeScale);
    SetKickScale(settings->viewKickScale);
  }
  // Clearing first keeps a second call from subscribing the same three setters twice.
  m_Subscriptions.Clear();
  m_Subscriptions.Listen(SettingMessageHub::OnFieldOfViewChange,
                         {this, &ViewComfort::SetFieldOfView});
  m_Subscriptions.Listen(SettingMessageHub::OnScreenShakeScaleChange,
                         {this, &ViewComfort::SetShakeScale});
  m_Subscriptions.Listen(SettingMessageHub::OnViewKickScaleChange,
                         {this, &ViewComfort::SetKickScale});
}

}  // namespace game
