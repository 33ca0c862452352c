#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

/// How a kind of enemy carries itself, in degrees and metres.
struct EnemyGait {
  float lean = 0.f;          // forward pitch of the whole figure at rest
  float runLean = 8.f;       // extra pitch while chasing
  float armPitch = 0.f;      // arms from hanging (0) towards pointing forward (-90)
  float armSpread = 0.f;     // arms turned out from the body
  float legSwing = 28.f;     // leg swing either way at a full stride
  float armSwing = 15.f;     // arm swing either way at a full stride
  float sway = 0.f;          // sideways roll per step, the shamble
  float limp = 0.f;          // fraction by which the right leg swings less
  float bob = 0.04f;         // metres the figure rises at each step
  float strikePitch = 60.f;  // arms brought down through an attack (melee) or the recoil kick
  bool melee = true;         // a blow from overhead, else a shot's kick
};

/// Poses the greybox figure from what the animator plays: legs and arms swing with the walk and
/// run cycles, the arms strike or the gun kicks through the attack cycle, and the figure falls
/// over through the death clip. Drawing only: no logic reads the pose, and the hit boxes keep
/// their standing places.
class EnemyPoseView final : public engine::Component {
 public:
  EnemyGait gait;
  engine::Handle<engine::Animator> anim;
  engine::Handle<engine::Transform> body;
  engine::Handle<engine::Transform> armL, armR, legL, legR;

 protected:
  void LateUpdate() override;

 private:
  void PoseLimbs(float stride, float armBase, float armSwing);
};

}  // namespace game
