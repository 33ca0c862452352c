#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Slider;
}

namespace game {

/// The player's health as a row of sliders, each worth an equal share of the maximum: the
/// full shares show full, the share in progress shows its fraction, the rest show empty.
class HealthBar final : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Slider>> barList;

  void OnHealthUpdate(float cur, float max);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
