/*
 * Drives the player's body from a state machine. At start it registers state callbacks and a table
 * of transition rules with the player's machine; from then on the active state's callback writes
 * the wanted velocity into m_realVelWorld. Update turns that velocity into a displacement, moves
 * the character controller, then publishes ground contact and the controller's velocity on the
 * PlayerEntity. The transition conditions read those published values together with the input, so
 * the outcome of one move feeds the next state change. Walking, sprinting and crouching also share
 * one footstep timer, which raises the step events.
 */
#include "game/player/player_movement_state_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/geometric.hpp>

#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/transform.h"
#include "game/player/player_entity.h"
#include "game/player/player_velocity.h"

namespace game {

namespace {

using CoreFrame::FSM_Tamu::CallBackOps;
using CoreFrame::FSM_Tamu::StateCallback;
using CoreFrame::FSM_Tamu::TransitionTryer;
using MS = MovementState;

using player_velocity::Horizontal;
using player_velocity::kDirectionEpsilon;
using player_velocity::UnitOrZero;

constexpr float kLandStopSqrInput = 0.04f;     // stick deflection below 0.2 stops on landing
constexpr float kStepStillSpeed = 0.01f;       // metres per second per axis: no footsteps below

float SqrLength(const glm::vec2& v) {
  return v.x * v.x + v.y * v.y;
}


}  // namespace

// One row of the transition table. The condition is a const member, so a rule is asked without
// writing to this system's fields. The reason must outlive the system, because TryRule keeps the
// pointer and not a copy.
struct PlayerMovementStateSystem::Rule {
  MS from;
  MS to;
  const char* reason;
  bool (PlayerMovementStateSystem::*condition)() const;
};

// Every transition of the movement machine, in the order it asks them: for each state the
// first rule that holds wins.
const PlayerMovementStateSystem::Rule PlayerMovementStateSystem::kRules[] = {
    {MS::Idle, MS::Walk, "idle: stick pushed", &PlayerMovementStateSystem::GroundedAndMoving},
    {MS::Idle, MS::Rush, "idle: sprint forward", &PlayerMovementStateSystem::GroundedSprintForward},
    {MS::Idle, MS::Jump, "idle: jump pressed", &PlayerMovementStateSystem::GroundedJumpPressed},
    {MS::Idle, MS::Fall, "idle: no ground", &PlayerMovementStateSystem::FallChecker},
    {MS::Idle, MS::Crouch, "idle: crouch pressed", &PlayerMovementStateSystem::CrouchPressed},
    {MS::Walk, MS::Idle, "walk: stick released", &PlayerMovementStateSystem::GroundedAndStill},
    {MS::Walk, MS::Rush, "walk: sprint forward", &PlayerMovementStateSystem::GroundedSprintForward},
    {MS::Walk, MS::Jump, "walk: jump pressed", &PlayerMovementStateSystem::GroundedJumpPressed},
    {MS::Walk, MS::Fall, "walk: no ground", &PlayerMovementStateSystem::FallChecker},
    {MS::Walk, MS::Crouch, "walk: crouch pressed",
     &PlayerMovementStateSystem::GroundedCrouchPressed},
    {MS::Rush, MS::Idle, "rush: stick released", &PlayerMovementStateSystem::GroundedAndStill},
    {MS::Rush, MS::Walk, "rush: sprint let go", &PlayerMovementStateSystem::GroundedSprintEnded},
    {MS::Rush, MS::Jump, "rush: jump pressed", &PlayerMovementStateSystem::GroundedJumpPressed},
    {MS::Rush, MS::Fall, "rush: no ground", &PlayerMovementStateSystem::FallChecker},
    {MS::Rush, MS::Slide, "rush: crouch at speed", &PlayerMovementStateSystem::CanEnterSlide},
    {MS::Jump, MS::Fall, "jump: past the apex", &PlayerMovementStateSystem::Descending},
    {MS::Fall, MS::Idle, "fall: landed standing", &PlayerMovementStateSystem::LandedStanding},
    {MS::Fall, MS::Crouch, "fall: landed crouched", &PlayerMovementStateSystem::LandedCrouched},
    {MS::Crouch, MS::Idle, "crouch: stood up", &PlayerMovementStateSystem::StandUpStill},
    {MS::Crouch, MS::Walk, "crouch: stood up moving", &PlayerMovementStateSystem::StandUpMoving},
    {MS::Crouch, MS::Fall, "crouch: no ground", &PlayerMovementStateSystem::NotGrounded},
    {MS::Slide, MS::Crouch, "slide: slowed down", &PlayerMovementStateSystem::SlideSlowed},
    {MS::Slide, MS::Fall, "slide: no ground", &PlayerMovementStateSystem::NotGrounded},
};

// Both components are looked up once and kept as handles. The methods that move or steer the body
// check Get() for null before use.
void PlayerMovementStateSystem::Awake() {
  m_charCtrl = engine::Handle<engine::CharacterController>::From(
      GetComponent<engine::CharacterController>());
  m_transform = transform()->handle();
}

engine::CharacterController* PlayerMovementStateSystem::CharCtrl() const {
  return m_charCtrl.Get();
}

engine::Transform* PlayerMovementStateSystem::ThisTransform() const {
  return m_transform.Get();
}

void PlayerMovementStateSystem::OnEntityStart() {
  RegistFSM();
  SwapStepData();
}

void PlayerMovementStateSystem::RegistFSM() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  PlayerEntity::MovementFsm& fsm = player->PlayerStateFsm();
  const auto on = [&fsm](MS state, CallBackOps op, StateCallback cb) {
    fsm.OperateStateCallBack(state, op, cb);
  };
  using Self = PlayerMovementStateSystem;
  on(MS::Idle, CallBackOps::AddActCallback, {this, &Self::OnIdleUpdate});
  on(MS::Walk, CallBackOps::AddEnterCallback, {this, &Self::SwapStepData});
  on(MS::Walk, CallBackOps::AddActCallback, {this, &Self::OnWalkUpdate});
  on(MS::Rush, CallBackOps::AddEnterCallback, {this, &Self::OnRushEnter});
  on(MS::Rush, CallBackOps::AddActCallback, {this, &Self::OnRushUpdate});
  on(MS::Rush, CallBackOps::AddExitCallback, {this, &Self::OnRushExit});
  on(MS::Jump, CallBackOps::AddEnterCallback, {this, &Self::JumpStateEnter});
  on(MS::Jump, CallBackOps::AddActCallback, {this, &Self::OnAirStateUpdate});
  on(MS::Fall, CallBackOps::AddActCallback, {this, &Self::OnAirStateUpdate});
  on(MS::Fall, CallBackOps::AddExitCallback, {this, &Self::OnFallExit});
  on(MS::Crouch, CallBackOps::AddEnterCallback, {this, &Self::SwapStepData});
  // The same callback is hooked to enter and exit, so CrouchStateSwapCb fires on going down and on
  // getting up, with no argument to tell which.
  on(MS::Crouch, CallBackOps::AddEnterCallback, {this, &Self::OnCrouchStateSwap});
  on(MS::Crouch, CallBackOps::AddActCallback, {this, &Self::OnCrouchUpdate});
  on(MS::Crouch, CallBackOps::AddExitCallback, {this, &Self::OnCrouchStateSwap});
  on(MS::Slide, CallBackOps::AddEnterCallback, {this, &Self::OnSlideStateEnter});
  on(MS::Slide, CallBackOps::AddActCallback, {this, &Self::OnSlideStateUpdate});

  // Rows are added in table order because that order is their precedence. From Idle with the stick
  // forward and sprint held, the Walk row comes before the Rush row, so the player passes through
  // Walk first. The index is captured by value, as the loop variable is gone by the time the test
  // runs.
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    const Rule& rule = kRules[i];
    fsm.AddTransition(rule.from, rule.to, TransitionTryer([this, i] { return TryRule(i); }));
  }
}

// The reason is stored as soon as the condition holds, so LastTransitionReason() matches the real
// state change only while the machine takes a transition whose test returned true.
bool PlayerMovementStateSystem::TryRule(std::size_t index) {
  const Rule& rule = kRules[index];
  if (!(this->*rule.condition)()) return false;
  m_LastTransitionReason = rule.reason;
  return true;
}

// Transition conditions.

bool PlayerMovementStateSystem::Grounded() const {
  // False without a player. Conditions that test Grounded() first rely on this before they
  // dereference the owner.
  PlayerEntity* player = Owner();
  return player != nullptr && player->IsGrounded().Val();
}

float PlayerMovementStateSystem::SqrMoveInput() const {
  PlayerEntity* player = Owner();
  return player != nullptr ? SqrLength(player->MoveInput()) : 0.f;
}

bool PlayerMovementStateSystem::GroundedAndMoving() const {
  return Grounded() && SqrMoveInput() > 0.f;
}

bool PlayerMovementStateSystem::GroundedAndStill() const {
  return Grounded() && SqrMoveInput() == 0.f;
}

bool PlayerMovementStateSystem::GroundedSprintForward() const {
  PlayerEntity* p = Owner();
  return Grounded() && p->MoveInput().y > 0.f && p->RunButtonPressed;
}

// Not the exact opposite of GroundedSprintForward: starting needs y above 0, but with sprint held
// a purely sideways stick (y at 0) keeps the sprint going. Releasing the button or pulling back
// ends it.
bool PlayerMovementStateSystem::GroundedSprintEnded() const {
  PlayerEntity* p = Owner();
  return Grounded() && (!p->RunButtonPressed || p->MoveInput().y < 0.f);
}

bool PlayerMovementStateSystem::GroundedJumpPressed() const {
  return Grounded() && Owner()->JumpButtonDown;
}

// Unlike GroundedCrouchPressed this asks for no ground, so Idle can still crouch in the short time
// off the ground before FallChecker holds.
bool PlayerMovementStateSystem::CrouchPressed() const {
  PlayerEntity* p = Owner();
  return p != nullptr && p->CrouchButtonDown;
}

bool PlayerMovementStateSystem::GroundedCrouchPressed() const {
  return Grounded() && Owner()->CrouchButtonDown;
}

bool PlayerMovementStateSystem::CanEnterSlide() const {
  if (!GroundedCrouchPressed()) return false;
  // With the defaults the threshold is 7 × 1.2 = 8.4 m/s, compared as squares (70.56) to avoid a
  // root. Full walking speed gives 49 and fails; a full sprint of 10.5 gives 110.25 and passes.
  const float threshold = walkSpeedGrounded * enterSlideSpeedThreshold;
  return engine::Vector3::SqrMagnitude(Owner()->Velocity().Val()) > threshold * threshold;
}

// Reads the velocity published after the last move, not verticalVelocity. The test is strict, so a
// frame without vertical motion stays in Jump.
bool PlayerMovementStateSystem::Descending() const {
  PlayerEntity* p = Owner();
  return p != nullptr && p->Velocity().Val().y < 0.f;
}

bool PlayerMovementStateSystem::LandedStanding() const {
  return Grounded() && Owner()->PlayerHeightState == HeightState::OnStand;
}

bool PlayerMovementStateSystem::LandedCrouched() const {
  return Grounded() && Owner()->PlayerHeightState == HeightState::OnCrouch;
}

// Jump counts as a request to stand, so pressing it while crouched gets the player up instead of
// taking off. Both are refused under an obstacle or while OnSwapHeight is set. The stick then
// decides between Idle and Walk.
bool PlayerMovementStateSystem::MayStandUp() const {
  PlayerEntity* p = Owner();
  return p != nullptr && (p->CrouchButtonDown || p->JumpButtonDown) && !p->IsObstacleAbove &&
         !p->OnSwapHeight;
}

bool PlayerMovementStateSystem::StandUpStill() const {
  return MayStandUp() && SqrMoveInput() == 0.f;
}

bool PlayerMovementStateSystem::StandUpMoving() const {
  return MayStandUp() && SqrMoveInput() > 0.f;
}

bool PlayerMovementStateSystem::NotGrounded() const {
  return !Grounded();
}

bool PlayerMovementStateSystem::SlideSlowed() const {
  // With the defaults the slide ends below 7 × 0.2 = 1.4 m/s, far under the 8.4 needed to enter,
  // so a slide does not end the moment it starts.
  const float threshold = walkSpeedGrounded * slideTargetSpeedMultiplier;
  return Grounded() &&
         engine::Vector3::SqrMagnitude(Owner()->Velocity().Val()) < threshold * threshold;
}

// The grace time keeps small gaps from breaking a walk. At 0.02 s per frame, 10 frames off the
// ground give 0.2 and no fall; 16 frames give 0.32 and a fall. Crouch and Slide use NotGrounded
// and get no grace.
bool PlayerMovementStateSystem::FallChecker() const {
  return !Grounded() && inAirCounter > kFallGraceSeconds;
}

// Player() is not const, so the cast lets the const conditions reach the entity.
PlayerEntity* PlayerMovementStateSystem::Owner() const {
  return const_cast<PlayerMovementStateSystem*>(this)->Player();
}

// The per-frame move.

void PlayerMovementStateSystem::Update() {
  ApplyMovement(m_realVelWorld * engine::Time::deltaTime());
}

void PlayerMovementStateSystem::ApplyMovement(const glm::vec3& displacement) {
  engine::CharacterController* controller = m_charCtrl.Get();
  if (controller == nullptr) return;
  // The move comes first: ground contact and velocity are read from the controller afterwards, so
  // both describe this displacement. The published velocity is the controller's, which can differ
  // from the one asked for.
  controller->Move(displacement);
  CheckIsGrounded();
  if (PlayerEntity* player = Player()) player->Velocity().Set(controller->velocity());
}

void PlayerMovementStateSystem::CheckIsGrounded() {
  const engine::CharacterController* controller = m_charCtrl.Get();
  PlayerEntity* player = Player();
  if (controller == nullptr || player == nullptr) return;
  const bool grounded = controller->isGrounded();
  player->IsGrounded().Set(grounded);
  if (grounded) {
    inAirCounter = 0.f;
  } else {
    // Each call off the ground adds a whole frame time, so calling this twice in one frame would
    // use up the fall grace twice as fast.
    inAirCounter += engine::Time::deltaTime();
  }
}

void PlayerMovementStateSystem::SwapStepData() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  // As an enter callback this needs CurMovementState() to give the new state already. States not
  // listed keep the previous values, which does no harm to the cadence since they never call
  // UpdateStep.
  switch (player->CurMovementState()) {
    case MS::Crouch:
      curStepLength = crouchStepLength;
      curStepImpulse = crouchImpulse;
      break;
    case MS::Rush:
      curStepLength = runStepLength;
      curStepImpulse = runImpulse;
      break;
    case MS::Walk:
      curStepLength = walkStepLength;
      curStepImpulse = walkImpulse;
      break;
    default:
      break;
  }
}

// State callbacks.

glm::vec3 PlayerMovementStateSystem::WorldMoveDirection() const {
  PlayerEntity* player = Owner();
  const engine::Transform* own = m_transform.Get();
  if (player == nullptr || own == nullptr) return glm::vec3(0.f);
  const glm::vec2 m = player->MoveInput();
  const float length = std::sqrt(SqrLength(m));
  // Written as a negated comparison so that a NaN length also gives zero. A stick of (0.3, 0.4)
  // has length 0.5 and becomes (0.6, 0.8), then local (0.6, 0, 0.8) before it is turned into world
  // space.
  if (!(length > kDirectionEpsilon)) return glm::vec3(0.f);
  const glm::vec2 d = m / length;
  return own->TransformVector({d.x, 0.f, d.y});
}

// The rate is passed by reference so that it carries over between frames. Idle and crouch each
// have their own, while walking and sprinting share accelRefVel and so continue the same
// smoothing.
void PlayerMovementStateSystem::GroundedDamp(const glm::vec3& target, glm::vec3& rate,
                                             float smoothTime) {
  m_realVelWorld = player_velocity::GroundDamp(m_realVelWorld, target, rate, smoothTime,
                                               antiBumpFactor, engine::Time::deltaTime());
}

void PlayerMovementStateSystem::OnIdleUpdate() {
  GroundedDamp(glm::vec3(0.f), decelRefVel, decelerationFactor);
}

void PlayerMovementStateSystem::OnWalkUpdate() {
  GroundedDamp(WorldMoveDirection() * walkSpeedGrounded, accelRefVel, accelerationFactor);
  UpdateStep();
}

void PlayerMovementStateSystem::OnRushEnter() {
  if (PlayerEntity* player = Player()) player->IsRunning = true;
  SwapStepData();
}

void PlayerMovementStateSystem::OnRushUpdate() {
  // The default target is 7 × 1.5 = 10.5 m/s; the crouched one is 7 × 0.6 = 4.2.
  GroundedDamp(WorldMoveDirection() * walkSpeedGrounded * rushSpeedMultiplier, accelRefVel,
               accelerationFactor);
  UpdateStep();
}

void PlayerMovementStateSystem::OnRushExit() {
  if (PlayerEntity* player = Player()) player->IsRunning = false;
}

void PlayerMovementStateSystem::OnCrouchUpdate() {
  GroundedDamp(WorldMoveDirection() * walkSpeedGrounded * crouchSpeedMultiplier, crouchRefVel,
               crouchDampFactor);
  UpdateStep();
}

// Remembers the horizontal take-off speed and direction for steering in the air. With gravity -10
// and height 1 the take-off speed is the root of 20, about 4.47 m/s.
void PlayerMovementStateSystem::JumpStateEnter() {
  const glm::vec3 h = Horizontal(m_realVelWorld);
  jumpInertiaSpeed = glm::length(h);
  jumpInertiaDir = UnitOrZero(h);
  jumpUseIntertia = true;
  // A jump height or gravity of the wrong sign gives no take-off rather than a NaN.
  verticalVelocity = std::sqrt(std::max(0.f, -2.f * gravity * jumpHeight));
}

void PlayerMovementStateSystem::OnAirStateUpdate() {
  const float dt = engine::Time::deltaTime();
  const glm::vec3 direction = WorldMoveDirection();
  if (direction != glm::vec3(0.f)) {
    float speed = airborneControl;
    if (jumpUseIntertia) {
      speed = jumpInertiaSpeed;
      // The flag is updated after the speed is chosen, so a turn away from the take-off direction
      // costs the speed from the next frame. Once cleared it stays cleared until the next jump,
      // and airborneControl is the target speed.
      jumpUseIntertia =
          player_velocity::KeepsJumpInertia(UnitOrZero(Horizontal(direction)), jumpInertiaDir);
    }
    m_realVelWorld =
        player_velocity::AirBlend(m_realVelWorld, direction, speed, airVelLerpFactor, dt);
  }
  // Set after the blend so that steering cannot change the vertical speed. Gravity is added
  // afterwards: a jump's first frame uses the full 4.47, and at 0.02 s the next uses 4.27.
  m_realVelWorld.y = verticalVelocity;
  verticalVelocity += gravity * dt;
}

void PlayerMovementStateSystem::OnFallExit() {
  PlayerEntity* player = Player();
  // The limit is squared: a stick at 0.1 gives 0.01 and stops the player dead, while 0.3 gives
  // 0.09 and keeps the landing speed. The landing event fires either way.
  if (player != nullptr && SqrLength(player->MoveInput()) < kLandStopSqrInput) {
    m_realVelWorld = {0.f, antiBumpFactor, 0.f};
  }
  FallExitCb.Invoke();
}

void PlayerMovementStateSystem::OnSlideStateEnter() {
  // The slide replaces the speed at once and keeps only the direction. A run along (6, 0, 8) gives
  // (0.6, 0, 0.8), and at 7 × 4 = 28 m/s becomes (16.8, 0, 22.4).
  const glm::vec3 u = UnitOrZero(Horizontal(m_realVelWorld));
  slideInertiaPlanarTargetVel = u * walkSpeedGrounded * enterSlideImpulseVel;
  m_realVelWorld = {slideInertiaPlanarTargetVel.x, antiBumpFactor, slideInertiaPlanarTargetVel.z};
}

// The stick is not read here, so a slide cannot be steered.
void PlayerMovementStateSystem::OnSlideStateUpdate() {
  m_realVelWorld = player_velocity::SlideDecay(m_realVelWorld, slideLerpFactor, antiBumpFactor,
                                               engine::Time::deltaTime());
}

void PlayerMovementStateSystem::OnCrouchStateSwap() {
  CrouchStateSwapCb.Invoke();
}

void PlayerMovementStateSystem::UpdateStep() {
  // Standing still pauses the timer without resetting it, so a part-finished step resumes on
  // moving again, also across a change between walk, sprint and crouch.
  if (std::fabs(m_realVelWorld.x) < kStepStillSpeed &&
      std::fabs(m_realVelWorld.z) < kStepStillSpeed) {
    return;
  }
  stepCounter += engine::Time::deltaTime();
  if (stepCounter > curStepLength) {
    stepCounter = 0.f;
    stepSideFlag = !stepSideFlag;
    IgniteStep();
  }
}

// The side flag is flipped before this call, so the first step is positive and the next negative:
// an impulse of 0.3 gives 0.3, then -0.3. The downward pulse keeps its sign.
void PlayerMovementStateSystem::IgniteStep() {
  stepSideCb.Invoke(curStepImpulse * (stepSideFlag ? 1.f : -1.f));
  stepDownCb.Invoke(curStepImpulse);
}

}  // namespace game
