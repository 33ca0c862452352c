#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "game/items/weapon_data_so.h"

namespace game {

enum class SpringState : int32_t {
  Rest = 0,     // released, decaying back
  Press = 1,    // held at the target
  Impulse = 2,  // kicked, oscillating back
};

/// One procedural movement of the arms: a weight t that climbs to 1 while pressed, and after a
/// release or a kick oscillates back to about 0 over `recoverTime`, its swing shrinking with the
/// square of the time left. The movement's offset is its target offset scaled by t, unclamped,
/// so a swing past 1 or below 0 overshoots.
class SpringMovement {
 public:
  SpringMovement() = default;
  /// Starts at rest with t 0, with the gun's authored values.
  explicit SpringMovement(const SpringMovementSetting& authored) : setting(authored) {}

  /// The authored offsets are from the handle's rest pose, which is the pose it is bound in,
  /// so they serve as they are; turns are taken the short way round.
  void InitSpringMovement();
  /// Advances t by one step of `dt` seconds.
  void UpdateCurT(float dt);
  /// Advances t, then the position offset (metres).
  glm::vec3 UpdateSpringPos(float dt);
  /// Advances t, then the rotation offset (Euler degrees).
  glm::vec3 UpdateSpringRot(float dt);
  void Switch2Press();
  void Switch2Release();
  void Switch2Impulse(float impulse);

  bool IsAffectPos() const { return setting.isAffectPos; }
  bool IsAffectRot() const { return setting.isAffectRot; }
  SpringState CurState() const { return curState; }
  float CurLerpT() const { return curLerpT; }
  const glm::vec3& TargetPosOffset() const { return targetPosOffset; }
  const glm::vec3& TargetRotOffset() const { return targetRotOffset; }

 private:
  void Settle();

  SpringMovementSetting setting;
  SpringState curState = SpringState::Rest;
  float curLerpT = 0.f;
  glm::vec3 targetPosOffset{0.f};  // metres
  glm::vec3 targetRotOffset{0.f};  // Euler degrees
  float releaseVel = 0.f;
  float releaseTimeCounter = 0.f;  // seconds left in the release or kick
  float nativeT = 0.f;             // the undamped swing
};

}  // namespace game
