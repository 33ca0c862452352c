/*
 * Turns inaccuracy messages into a target spread and moves the crosshair's arms towards it frame
 * by frame. The message handler only stores the target, while Update does the easing and the
 * placing. Entering and leaving aim fade the whole group and leave the spread running underneath.
 */
#include "game/ui/raid/cross_hair.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "engine/base/time.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/hud_tweens.h"

namespace game {

void CrossHair::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerEnterAim,
                         {this, &CrossHair::OnPlayerEnterAim});
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerExitAim, {this, &CrossHair::OnPlayerExitAim});
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerInaccuracyUpdate,
                         {this, &CrossHair::GetInaccuracy});
}

void CrossHair::OnDestroy() {
  m_Subscriptions.Clear();
}

void CrossHair::GetInaccuracy(float inaccuracy) {
  // A spread that is not a number would throw the arms off the screen for good.
  if (std::isfinite(inaccuracy)) targetOffset = offsetUnit * inaccuracy;
}

void CrossHair::Update() {
  // The clamp stops a long frame from overshooting: at speed 10, a 0.05 s frame closes half the
  // gap and a 0.2 s frame lands on the target.
  curOffset += (targetOffset - curOffset) *
               std::clamp(engine::Time::deltaTime() * offsetLerpSpeed, 0.f, 1.f);
  for (const SideHair& hair : sideHairList) {
    if (engine::RectTransform* rect = hair.rectTransform.Get()) {
      rect->SetAnchoredPosition(glm::vec2(hair.basicDirection) * curOffset);
    }
  }
}

void CrossHair::OnPlayerEnterAim() {
  FadeTo(0.f);
}

void CrossHair::OnPlayerExitAim() {
  FadeTo(1.f);
}

void CrossHair::FadeTo(float alpha) {
  if (canvasGroup.Get() == nullptr) return;
  // When aim is toggled quickly, the earlier fade would fight the new one over the alpha.
  engine::TweenManager::Kill(canvasGroup);
  FadeGroup(canvasGroup, alpha, kAimFadeSeconds);
}

}  // namespace game
