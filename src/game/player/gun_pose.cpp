#include "game/player/gun_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/transform.h"

namespace game {
namespace {

constexpr int kEquip = engine::Animator::StringToHash("Equip");
constexpr int kUnequip = engine::Animator::StringToHash("Unequip");
constexpr int kReload = engine::Animator::StringToHash("Reload");
constexpr int kFire = engine::Animator::StringToHash("Fire");

// Out of sight below the hands, muzzle down: where a drawn gun comes from.
constexpr glm::vec3 kLoweredPosition{0.f, -0.16f, -0.04f};  // metres
constexpr glm::vec3 kLoweredEuler{45.f, 0.f, 0.f};          // degrees, muzzle down
// Rolled over to the left with the muzzle raised, the magazine towards the eye.
constexpr glm::vec3 kReloadPosition{-0.03f, -0.05f, -0.02f};  // metres
constexpr glm::vec3 kReloadEuler{-12.f, 0.f, 35.f};           // degrees
// Back and up at the instant of the shot.
constexpr glm::vec3 kKickPosition{0.f, 0.006f, -0.03f};  // metres
constexpr glm::vec3 kKickEuler{-4.f, 0.f, 0.f};          // degrees, muzzle up

GunPose::Offset Scaled(const glm::vec3& position, const glm::vec3& euler, float weight) {
  return {position * weight, euler * weight};
}

}  // namespace

GunPose::Offset GunPose::For(const engine::AnimatorStateInfo& state, float kickScale) {
  const float t = std::clamp(state.normalizedTime, 0.f, 1.f);
  if (state.shortNameHash == kEquip) {
    const float left = (1.f - t) * (1.f - t);
    return Scaled(kLoweredPosition, kLoweredEuler, left);
  }
  if (state.shortNameHash == kUnequip) return Scaled(kLoweredPosition, kLoweredEuler, t * t);
  if (state.shortNameHash == kReload) {
    // In over the first fifth, held, out over the last fifth.
    const float in = std::min(t / 0.2f, 1.f);
    const float out = std::min((1.f - t) / 0.2f, 1.f);
    const float weight = std::sin(std::min(in, out) * glm::half_pi<float>());
    return Scaled(kReloadPosition, kReloadEuler, weight);
  }
  if (state.shortNameHash == kFire) {
    return Scaled(kKickPosition, kKickEuler, (1.f - t) * (1.f - t) * kickScale);
  }
  return {};
}

void GunPose::Update() {
  const engine::Animator* anim = animator.Get();
  engine::Transform* node = model.Get();
  if (anim == nullptr || node == nullptr) return;
  const Offset offset = For(anim->GetCurrentAnimatorStateInfo(0), m_Comfort.KickScale());
  node->SetLocalPosition(offset.position);
  node->SetLocalEulerAngles(offset.eulerDegrees);
}

}  // namespace game
