#pragma once

#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/player/player_component.h"

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

namespace game {

class PlayerEntity;

/// The movement tuning, with its construction defaults; designer values come from the player's
/// actor data. Speeds in metres per second, times in seconds.
struct PlayerMovementSettings {
  float walkSpeedGrounded = 7.f;  // the base of every other speed
  float rushSpeedMultiplier = 1.5f;
  float crouchSpeedMultiplier = 0.6f;
  float airborneControl = 0.15f;          // m/s: air target speed once the take-off speed is lost
  float accelerationFactor = 0.5f;        // smoothing seconds towards walking and sprinting
  float decelerationFactor = 1.f;         // smoothing seconds towards rest
  float airVelLerpFactor = 5.f;           // per second
  float crouchDampFactor = 0.5f;          // smoothing seconds towards the crouched velocity
  float slideLerpFactor = 1.f;            // per second
  float antiBumpFactor = 0.f;             // vertical speed in every grounded state, keeps feet down
  float gravity = -10.f;                  // metres per second squared
  float jumpHeight = 1.f;                 // metres
  float enterSlideSpeedThreshold = 1.2f;  // × walk speed
  float slideTargetSpeedMultiplier = 0.2f;  // × walk speed
  float enterSlideImpulseVel = 4.f;         // × walk speed
  float walkStepLength = 0.f;               // seconds between footsteps
  float walkImpulse = 0.f;                  // added to the arm spring velocity per footstep
  float runStepLength = 0.f;                // seconds between footsteps while sprinting
  float runImpulse = 0.f;                   // the same per sprinting footstep
  float crouchStepLength = 0.f;             // seconds between footsteps while crouched
  float crouchImpulse = 0.f;                // the same per crouched footstep
};

/// Moves the player's body: fills the movement machine with its states, transitions and
/// callbacks, and once per frame moves the character controller by the velocity the active
/// state asked for. Also emits footstep pulses and tells the sounds about landing and stance.
class PlayerMovementStateSystem : public PlayerComponent, public PlayerMovementSettings {
 public:
  /// Seconds without ground before walking off an edge counts as falling.
  static constexpr float kFallGraceSeconds = 0.3f;

  void OnEntityStart() override;

  void ApplyMovement(const glm::vec3& displacement);
  void CheckIsGrounded();
  bool FallChecker() const;
  void SwapStepData();

  engine::CharacterController* CharCtrl() const;
  engine::Transform* ThisTransform() const;
  const glm::vec3& RealVelWorld() const { return m_realVelWorld; }
  /// Why the machine last changed state, for the overlay and the run report; empty before the
  /// first change.
  const char* LastTransitionReason() const { return m_LastTransitionReason; }

  /// Footstep pulses: the step strength, signed by foot.
  CustomEvent<float>& StepSideCb() { return stepSideCb; }
  /// Footstep pulses: the step strength.
  CustomEvent<float>& StepDownCb() { return stepDownCb; }
  /// Entering or leaving the crouch state.
  CustomEvent<> CrouchStateSwapCb;
  /// Landing.
  CustomEvent<> FallExitCb;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Rule;
  static const Rule kRules[];

  void RegistFSM();
  bool TryRule(std::size_t index);
  PlayerEntity* Owner() const;

  bool Grounded() const;
  float SqrMoveInput() const;
  bool GroundedAndMoving() const;
  bool GroundedAndStill() const;
  bool GroundedSprintForward() const;
  bool GroundedSprintEnded() const;
  bool GroundedJumpPressed() const;
  bool CrouchPressed() const;
  bool GroundedCrouchPressed() const;
  bool CanEnterSlide() const;
  bool Descending() const;
  bool LandedStanding() const;
  bool LandedCrouched() const;
  bool MayStandUp() const;
  bool StandUpStill() const;
  bool StandUpMoving() const;
  bool NotGrounded() const;
  bool SlideSlowed() const;

  /// Input direction in world space: unit length or zero. The stick's deflection does not set
  /// the speed, only the direction.
  glm::vec3 WorldMoveDirection() const;
  void GroundedDamp(const glm::vec3& target, glm::vec3& rate, float smoothTime);

  void OnIdleUpdate();
  void OnWalkUpdate();
  void OnRushEnter();
  void OnRushUpdate();
  void OnRushExit();
  void OnCrouchUpdate();
  void JumpStateEnter();
  void OnAirStateUpdate();
  void OnFallExit();
  void OnSlideStateEnter();
  void OnSlideStateUpdate();
  void OnCrouchStateSwap();
  void UpdateStep();
  void IgniteStep();

  glm::vec3 decelRefVel{0.f};
  glm::vec3 accelRefVel{0.f};
  glm::vec3 crouchRefVel{0.f};
  engine::Handle<engine::CharacterController> m_charCtrl;
  engine::Handle<engine::Transform> m_transform;
  glm::vec3 m_realVelWorld{0.f};
  float verticalVelocity = 0.f;
  float jumpInertiaSpeed = 0.f;
  glm::vec3 jumpInertiaDir{0.f};
  bool jumpUseIntertia = false;
  glm::vec3 slideInertiaPlanarTargetVel{0.f};
  float inAirCounter = 0.f;
  float stepCounter = 0.f;
  float curStepLength = 0.f;
  float curStepImpulse = 0.f;
  bool stepSideFlag = false;
  CustomEvent<float> stepSideCb;
  CustomEvent<float> stepDownCb;
  const char* m_LastTransitionReason = "";
};

}  // namespace game
