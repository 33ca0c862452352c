#include "game/enemies/enemy_pose_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/transform.h"

namespace game {

namespace {

constexpr int kBaseLayer = 0;
constexpr int kRest = engine::Animator::StringToHash("Rest");
constexpr int kChase = engine::Animator::StringToHash("Chase");
constexpr int kAttack = engine::Animator::StringToHash("Attack");
constexpr int kDeath = engine::Animator::StringToHash("Death");
constexpr int kMoveSpeed = engine::Animator::StringToHash("MoveSpeed");
constexpr float kFullWalkSpeedSqr = 2.25f;  // square metres per second²: a full stride
constexpr float kRunStride = 1.8f;          // strides of a run against a walk
constexpr float kFallPitch = 84.f;          // degrees: lying face down
constexpr float kFallSink = 0.1f;           // metres the body settles as it lies down
constexpr float kStrikeRaise = 70.f;        // degrees the arms lift before a blow
constexpr float kKickPitch = 6.f;           // degrees the body rocks back on a shot

float Fraction(float normalizedTime) {
  return normalizedTime - std::floor(normalizedTime);
}

void SetPitch(const engine::Handle<engine::Transform>& limb, float pitch, float roll = 0.f) {
  if (engine::Transform* t = limb.Get()) t->SetLocalEulerAngles({pitch, 0.f, roll});
}

}  // namespace

void EnemyPoseView::PoseLimbs(float stride, float armBase, float armSwing) {
  SetPitch(legL, gait.legSwing * stride);
  SetPitch(legR, -gait.legSwing * stride * (1.f - gait.limp));
  SetPitch(armL, armBase - armSwing, -gait.armSpread);
  SetPitch(armR, armBase + armSwing, gait.armSpread);
}

void EnemyPoseView::LateUpdate() {
  const engine::Animator* animator = anim.Get();
  engine::Transform* figure = body.Get();
  if (animator == nullptr || figure == nullptr) return;
  const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(kBaseLayer);
  const float cycle = Fraction(info.normalizedTime);
  const float wave = std::sin(cycle * glm::two_pi<float>());

  float pitch = gait.lean;
  float roll = 0.f;
  float rise = 0.f;
  if (info.shortNameHash == kDeath) {
    // Eased so the body tips slowly and then drops.
    const float t = std::min(info.normalizedTime, 1.f);
    figure->SetLocalEulerAngles({gait.lean + (kFallPitch - gait.lean) * t * t, 0.f, 0.f});
    figure->SetLocalPosition({0.f, -kFallSink * t, 0.f});
    PoseLimbs(0.f, gait.armPitch * (1.f - t), 0.f);
    return;
  }
  if (info.shortNameHash == kRest || info.shortNameHash == kChase) {
    const bool running = info.shortNameHash == kChase;
    const float speedSqr = animator->GetFloat(kMoveSpeed);
    const float stride =
        running ? kRunStride : std::sqrt(std::clamp(speedSqr / kFullWalkSpeedSqr, 0.f, 1.f));
    pitch += running ? gait.runLean : 0.f;
    roll = gait.sway * wave * stride;
    rise = gait.bob * std::abs(wave) * stride;
    PoseLimbs(wave * stride, gait.armPitch, gait.armSwing * wave * stride);
  } else if (info.shortNameHash == kAttack) {
    if (gait.melee) {
      // Arms rise until the hit frame, then come down across it.
      const float raise = cycle < 0.4f ? cycle / 0.4f : std::max(0.f, 1.f - (cycle - 0.4f) / 0.1f);
      const float strike = cycle >= 0.4f ? std::min(1.f, (cycle - 0.4f) / 0.1f) : 0.f;
      const float settle = cycle > 0.6f ? (cycle - 0.6f) / 0.4f : 0.f;
      const float arms =
          gait.armPitch - kStrikeRaise * raise + gait.strikePitch * strike * (1.f - settle);
      pitch += 10.f * strike * (1.f - settle);
      PoseLimbs(0.15f, arms, 0.f);
    } else {
      // The gun kicks at the shot and settles back.
      const float kick = std::exp(-std::max(0.f, cycle - 0.2f) * 12.f) * (cycle >= 0.2f);
      pitch -= kKickPitch * kick;
      PoseLimbs(0.f, gait.armPitch - gait.strikePitch * 0.1f * kick, 0.f);
    }
  }
  figure->SetLocalEulerAngles({pitch, 0.f, roll});
  figure->SetLocalPosition({0.f, rise, 0.f});
}

}  // namespace game
