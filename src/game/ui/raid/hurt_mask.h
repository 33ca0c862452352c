#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

/// The damage vignette: each hurt flashes the screen's edges red and shows an arrow turned
/// towards where the damage came from, seen from above the player.
class HurtMask final : public engine::Component {
 public:
  static constexpr float kMaskPeakAlpha = 0.3f;
  static constexpr float kArrowPeakAlpha = 0.8f;
  static constexpr float kFlashSeconds = 0.1f;
  static constexpr float kFadeSeconds = 0.3f;

  engine::Handle<engine::Image> mask;
  engine::Handle<engine::Image> dirMask;
  engine::Handle<engine::RectTransform> dirMaskRectT;
  glm::vec4 hideCol{1.f, 0.f, 0.f, 0.f};
  engine::Sequence seq;

  /// Sets both images to `hideCol`; call after the images are assigned.
  void Hide();
  void PerformHurt(engine::Handle<engine::Transform> player, glm::vec3 sourcePos);

  /// Degrees from the player's forward axis to the source, about its up axis: positive
  /// towards the right, 0 when either direction is undefined.
  static float HurtAngle(const engine::Transform& player, const glm::vec3& sourcePos);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
