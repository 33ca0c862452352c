/*
 * Flashes the kill marker on the in-game UI hub's kill message, with Awake subscribing,
 * PerformHitReact restarting the one sequence and OnDestroy ending both.
 */
#include "game/ui/raid/kill_react.h"

#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/hud_tweens.h"

namespace game {

void KillReact::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerKillHostile,
                         {this, &KillReact::PerformHitReact});
}

void KillReact::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

void KillReact::PerformHitReact() {
  // A second kill during the flash replaces the running sequence, so two never drive the same
  // image and scale.
  seq.Kill();
  engine::RectTransform* rect = rectT.Get();
  if (img.Get() == nullptr || rect == nullptr) return;
  const engine::Handle<engine::Transform> node = rect->transform()->handle();
  rect->transform()->SetLocalScale(glm::vec3(0.f));
  seq = engine::Sequence::Create();
  // The fades take 0.4 s in a row; the growth starts with them and ends at 0.2 s.
  seq.Append(FadeImage(img, 1.f, kFadeInSeconds))
      .Append(FadeImage(img, 0.f, kFadeOutSeconds))
      .Insert(0.f, engine::TweenScale(node, 1.f, kGrowSeconds).SetEase(engine::Ease::OutCirc))
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
