/*
 * Flashes the hurt mask and a direction arrow when the hub reports damage to the player.
 * PerformHurt works out the angle to the source, resets both images, turns the arrow and replaces
 * the running sequence, so a new hurt starts the flash over.
 */
#include "game/ui/raid/hurt_mask.h"

#include <glm/geometric.hpp>

#include "engine/base/vector.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/hud_tweens.h"

namespace game {

void HurtMask::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerHurt, {this, &HurtMask::PerformHurt});
}

void HurtMask::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

void HurtMask::Hide() {
  if (engine::Image* image = mask.Get()) image->color = hideCol;
  if (engine::Image* image = dirMask.Get()) image->color = hideCol;
}

// Flattens the direction to the source onto the plane across the player's up axis, so a height
// difference does not count.
float HurtMask::HurtAngle(const engine::Transform& player, const glm::vec3& sourcePos) {
  const glm::vec3 up = player.Up();
  const glm::vec3 forward = player.Forward();
  // ProjectOnPlane leaves the direction as it is when the up axis has no length.
  const glm::vec3 towards = engine::Vector3::ProjectOnPlane(sourcePos - player.position(), up);
  const float angle = engine::Vector3::Angle(forward, towards);
  // Angle gives no side, so the cross product supplies the sign. With up +y and forward +z, a
  // source towards +x gives +90. One directly behind has no cross product and gives -180.
  return glm::dot(glm::cross(forward, towards), up) > 0.f ? angle : -angle;
}

void HurtMask::PerformHurt(engine::Handle<engine::Transform> player, glm::vec3 sourcePos) {
  const engine::Transform* body = player.Get();
  const float angle = body != nullptr ? HurtAngle(*body, sourcePos) : 0.f;
  Hide();
  if (engine::RectTransform* arrow = dirMaskRectT.Get()) {
    // Positive angles mean right, but a positive z rotation turns anticlockwise, hence the minus.
    arrow->transform()->SetLocalEulerAngles({0.f, 0.f, -angle});
  }
  seq.Kill();
  if (mask.Get() == nullptr || dirMask.Get() == nullptr) return;
  seq = engine::Sequence::Create();
  // Mask and arrow rise together until 0.1 s and are gone at 0.4 s.
  seq.Append(FadeImage(mask, kMaskPeakAlpha, kFlashSeconds))
      .Append(FadeImage(mask, 0.f, kFadeSeconds))
      .Insert(0.f, FadeImage(dirMask, kArrowPeakAlpha, kFlashSeconds))
      .Insert(kFlashSeconds, FadeImage(dirMask, 0.f, kFadeSeconds))
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
