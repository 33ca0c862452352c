#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The kill marker: on each kill it grows out of nothing while it flashes in and fades away.
class KillReact final : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.3f;
  static constexpr float kGrowSeconds = 0.2f;

  engine::Handle<engine::Image> img;
  engine::Handle<engine::RectTransform> rectT;
  engine::Sequence seq;

  void PerformHitReact();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
