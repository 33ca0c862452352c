/*
 * Spreads the player's health over a row of sliders whenever the hub reports a change. Awake
 * subscribes OnHealthUpdate, which recomputes the whole row from the two numbers it is given, so
 * no earlier value is kept.
 */
#include "game/ui/raid/health_bar.h"

#include <cmath>

#include "engine/ui/slider.h"
#include "game/core/hubs/ui_message_hub_ingame.h"

namespace game {

void HealthBar::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerHealthChange,
                         {this, &HealthBar::OnHealthUpdate});
}

void HealthBar::OnDestroy() {
  m_Subscriptions.Clear();
}

void HealthBar::OnHealthUpdate(float cur, float max) {
  if (barList.empty()) return;
  const float share = max / static_cast<float>(barList.size());
  // Without a usable maximum there is no share to fill: the bar reads empty rather than
  // dividing by nothing.
  const bool usable = std::isfinite(cur) && std::isfinite(share) && share > 0.f;
  // With 60 of 100 on four sliders a share is 25, full is 2 and rest is 10, giving 1, 1, 0.4 and
  // 0. At full health, full is 4 and each slider reads 1. The -1 lies below the first index, so an
  // unusable maximum empties them all.
  const float full = usable ? std::floor(cur / share) : -1.f;
  const float rest = usable ? std::fmod(cur, share) : 0.f;
  for (std::size_t i = 0; i < barList.size(); ++i) {
    engine::Slider* slider = barList[i].Get();
    if (slider == nullptr) continue;
    const float index = static_cast<float>(i);
    float value = 0.f;
    if (index < full) {
      value = 1.f;
    } else if (index == full) {
      value = rest / share;
    }
    slider->SetValue(value);
  }
}

}  // namespace game
