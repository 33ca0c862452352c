#include "game/player/spring_movement.h"

#include <cmath>

#include "game/player/wrap_angle_util.h"

namespace game {

void SpringMovement::InitSpringMovement() {
  targetPosOffset = setting.targetPosOffset;
  targetRotOffset = WrapAngleUtil::WrapAngle(setting.targetRotOffset);
}

void SpringMovement::UpdateCurT(float dt) {
  if (curState == SpringState::Press) {
    // Without a press time (refused in the data) the press is instant rather than a division
    // by zero.
    if (curLerpT < 1.f) {
      curLerpT += setting.pressedTime > 0.f ? dt / setting.pressedTime : 1.f;
    } else {
      curLerpT = 1.f;
    }
    return;
  }
  // Without a recover time (refused in the data) a release or a kick would have nothing to
  // count down and leave the arms where they were; they let go at once instead.
  if (!(setting.recoverTime > 0.f)) {
    Settle();
    return;
  }
  if (releaseTimeCounter <= 0.f) return;
  releaseVel += setting.elastic * nativeT;
  releaseTimeCounter -= dt;
  nativeT -= releaseVel * dt;
  const float left = releaseTimeCounter / setting.recoverTime;
  curLerpT = left * left * nativeT;
  // A stiffness far too high for the frame time swings without bound; the arms come to rest
  // instead of leaving the screen.
  if (!std::isfinite(curLerpT) || !std::isfinite(releaseVel)) Settle();
}

void SpringMovement::Settle() {
  curLerpT = 0.f;
  nativeT = 0.f;
  releaseVel = 0.f;
  releaseTimeCounter = 0.f;
}

glm::vec3 SpringMovement::UpdateSpringPos(float dt) {
  UpdateCurT(dt);
  return targetPosOffset * curLerpT;
}

glm::vec3 SpringMovement::UpdateSpringRot(float dt) {
  UpdateCurT(dt);
  return targetRotOffset * curLerpT;
}

void SpringMovement::Switch2Press() {
  curState = SpringState::Press;
}

void SpringMovement::Switch2Release() {
  curState = SpringState::Rest;
  releaseTimeCounter = setting.recoverTime;
  releaseVel = setting.elastic * curLerpT;
  nativeT = curLerpT;
}

void SpringMovement::Switch2Impulse(float impulse) {
  curState = SpringState::Impulse;
  releaseVel = setting.elastic * impulse;
  releaseTimeCounter = setting.recoverTime;
  nativeT = curLerpT;
}

}  // namespace game
