#pragma once

#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The hit marker: each hit on a hostile flashes it (red for a head hit, else white) from a
/// slightly enlarged size, then it fades, shakes and shrinks. A new hit restarts it, so
/// nothing of the last one's shake is left over.
class HitCross final : public engine::Component {
 public:
  static constexpr float kStartScale = 1.2f;
  static constexpr float kEndScale = 0.8f;
  static constexpr float kScaleSeconds = 0.08f;
  static constexpr float kShakeRandomness = 90.f;  // degrees

  engine::Handle<engine::Image> img;
  engine::Handle<engine::RectTransform> rectT;
  float fadeTime = 0.f;        // seconds
  glm::vec3 shakeRotDir{0.f};  // degrees per axis
  glm::vec3 shakePosDir{0.f};  // interface units per axis
  int shakeVibrato = 10;       // swings per second

  void PerformHitReact(bool isAHeadShot);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Random m_ShakeRng;
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
