/*
 * Plays the hit marker's flash each time the hub reports that the player hit a hostile.
 * PerformHitReact stops what is still running, puts the marker back to its starting pose, then
 * starts a fade, two shakes and a shrink side by side. The random strength of the shakes comes
 * from a generator that Awake derives from the run's seed.
 */
#include "game/ui/raid/hit_cross.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/loop/engine.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/hud_tweens.h"

namespace game {
namespace {

constexpr glm::vec4 kHeadHitColour{1.f, 0.f, 0.f, 1.f};
constexpr glm::vec4 kBodyHitColour{1.f, 1.f, 1.f, 1.f};

}  // namespace

void HitCross::Awake() {
  m_ShakeRng = engine::Random::Derive(engine::Engine::RunSeed(), "HitCross");
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerHitHostile,
                         {this, &HitCross::PerformHitReact});
}

void HitCross::OnDestroy() {
  m_Subscriptions.Clear();
}

void HitCross::PerformHitReact(bool isAHeadShot) {
  engine::Image* image = img.Get();
  engine::RectTransform* rect = rectT.Get();
  if (image == nullptr || rect == nullptr) return;
  engine::Transform* t = rect->transform();
  const engine::Handle<engine::Transform> node = t->handle();
  // The fade is bound to the image and the other tweens run on the transform, so both targets have
  // to be cleared before the pose is reset.
  engine::TweenManager::Kill(img);
  engine::TweenManager::Kill(node);
  t->SetLocalPosition(glm::vec3(0.f));
  t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  t->SetLocalScale(glm::vec3(kStartScale));

  // Both colours have an alpha of 1, so this also undoes the last hit's fade.
  image->color = isAHeadShot ? kHeadHitColour : kBodyHitColour;
  FadeImage(img, 0.f, fadeTime);
  // One factor scales all axes and may flip their sign, so the strength and direction of the turn
  // vary from hit to hit. The position shake draws its own.
  const float turn = m_ShakeRng.Range(-1.f, 1.f);
  engine::TweenShakeRotation(node, fadeTime, shakeRotDir * turn, m_ShakeRng, shakeVibrato,
                             kShakeRandomness, true);
  const float move = m_ShakeRng.Range(-1.f, 1.f);
  engine::TweenShakePosition(node, fadeTime, shakePosDir * move, m_ShakeRng, shakeVibrato,
                             kShakeRandomness, false, true);
  engine::TweenScale(node, kEndScale, kScaleSeconds);
}

}  // namespace game
