/*
 * Moves the arms with springs in answer to running, aiming and footsteps. The equipment machine's
 * callbacks press and rest the run and aim springs, while the movement system's step events give
 * impulses to others, scaled by the equipment state and the comfort setting. RegisterWeapon loads
 * the current gun's spring movements onto the node given to SetHandleT. Two flags record which
 * callbacks are hooked, so that each group is added once and removed on destruction.
 */
#include "game/player/arms_physics_handler_player.h"

#include "engine/scene/transform.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/player/player_entity.h"
#include "game/player/player_movement_state_system.h"

namespace game {

namespace {

using Self = ArmsPhysicsHandler_Player;
using HS = HandEquipState;
using CoreFrame::FSM_Tamu::CallBackOps;
using CoreFrame::FSM_Tamu::StateCallback;

// Holds the add and the matching remove operation side by side, so RegisterFsm and
// UnregisterCallbacks walk one table and can't drift apart. A new hook needs only a new row.
struct FsmHook {
  HS state;
  CallBackOps add;
  CallBackOps remove;
  void (Self::*callback)();
};

// Aimed fire is aimed too; leaving either state lets the arms out of the sights.
constexpr FsmHook kFsmHooks[] = {
    {HS::Run, CallBackOps::AddEnterCallback, CallBackOps::RemoveEnterCallback, &Self::OnEnterRun},
    {HS::Run, CallBackOps::AddExitCallback, CallBackOps::RemoveExitCallback, &Self::OnExitRun},
    {HS::Aim, CallBackOps::AddEnterCallback, CallBackOps::RemoveEnterCallback, &Self::OnEnterAim},
    {HS::AimFire, CallBackOps::AddEnterCallback, CallBackOps::RemoveEnterCallback,
     &Self::OnEnterAim},
    {HS::Aim, CallBackOps::AddExitCallback, CallBackOps::RemoveExitCallback, &Self::OnExitAim},
    {HS::AimFire, CallBackOps::AddExitCallback, CallBackOps::RemoveExitCallback, &Self::OnExitAim},
};

}  // namespace

void ArmsPhysicsHandler_Player::OnEntityStart() {
  m_Comfort.Listen();
  RegisterFsm();
  // The switch covers only the step impulses; the run and aim springs are hooked either way.
  if (UseArmPhysic) RegisterStepCb();
}

void ArmsPhysicsHandler_Player::RegisterFsm() {
  PlayerEntity* player = Player();
  // The flag stops a second call from adding the six hooks again. It is set only after they are
  // in, so a call made without a player can be repeated later.
  if (player == nullptr || m_FsmHooked) return;
  PlayerEntity::EquipmentFsm& fsm = player->EquipmentStateFsm();
  for (const FsmHook& hook : kFsmHooks) {
    fsm.OperateStateCallBack(hook.state, hook.add, StateCallback(this, hook.callback));
  }
  m_FsmHooked = true;
}

void ArmsPhysicsHandler_Player::RegisterStepCb() {
  PlayerEntity* player = Player();
  PlayerMovementStateSystem* movement = player != nullptr ? player->MovementSystem() : nullptr;
  if (movement == nullptr || m_StepsHeard) return;
  // A sideways step feeds two springs, one that shifts the arms and one that turns them. Each
  // listener added here needs its counterpart in UnregisterCallbacks.
  movement->StepSideCb().AddListener({this, &Self::OnStepHorizontalOffset});
  movement->StepSideCb().AddListener({this, &Self::OnStepRot});
  movement->StepDownCb().AddListener({this, &Self::OnStepVerticalOffset});
  m_StepsHeard = true;
}

void ArmsPhysicsHandler_Player::OnDestroy() {
  // Runs first, so no state change or step can reach the springs once they are torn down below.
  UnregisterCallbacks();
  m_Comfort.Unlisten();
  movementSpring.OnDestroy();
}

// The machines belong to the entity, which may outlive this component.
void ArmsPhysicsHandler_Player::UnregisterCallbacks() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  if (m_FsmHooked) {
    PlayerEntity::EquipmentFsm& fsm = player->EquipmentStateFsm();
    for (const FsmHook& hook : kFsmHooks) {
      fsm.OperateStateCallBack(hook.state, hook.remove, StateCallback(this, hook.callback));
    }
    m_FsmHooked = false;
  }
  PlayerMovementStateSystem* movement = player->MovementSystem();
  // If the movement system is gone there is nothing to remove from, and the flag is cleared all
  // the same.
  if (m_StepsHeard && movement != nullptr) {
    movement->StepSideCb().RemoveListener({this, &Self::OnStepHorizontalOffset});
    movement->StepSideCb().RemoveListener({this, &Self::OnStepRot});
    movement->StepDownCb().RemoveListener({this, &Self::OnStepVerticalOffset});
  }
  m_StepsHeard = false;
}

// Only stores the node. The springs take it up at the next InitSpring, so set it before
// RegisterWeapon. Null clears it.
void ArmsPhysicsHandler_Player::SetHandleT(engine::Transform* node) {
  curHandleT = node != nullptr ? node->handle() : engine::Handle<engine::Transform>();
}

void ArmsPhysicsHandler_Player::RegisterWeapon() {
  PlayerEntity* player = Player();
  const WeaponDataSO* weapon = player != nullptr ? player->CurWeaponData() : nullptr;
  // With no gun or no weapon data the springs are still initialised, from this empty map, so no
  // movements are registered.
  static const std::map<SpringMovementType, SpringMovementSetting> kNoMovements;
  InitSpring(weapon != nullptr ? weapon->SpringDict() : kNoMovements);
}

void ArmsPhysicsHandler_Player::InitSpring(
    const std::map<SpringMovementType, SpringMovementSetting>& springDict) {
  // The node is handed over before any movement is registered, and read from the handle at this
  // moment.
  movementSpring.Init(curHandleT.Get());
  for (const auto& [type, movement] : springDict) {
    movementSpring.RegisterSpringMovement(type, movement);
  }
}

void ArmsPhysicsHandler_Player::OnEnterRun() {
  movementSpring.IgniteSpringMovement(SpringMovementType::Run, SpringState::Press, 0.f);
}

void ArmsPhysicsHandler_Player::OnExitRun() {
  movementSpring.IgniteSpringMovement(SpringMovementType::Run, SpringState::Rest, 0.f);
}

// Serves both Aim and AimFire, as OnExitAim does, so a change between the two states involves both
// callbacks.
void ArmsPhysicsHandler_Player::OnEnterAim() {
  movementSpring.IgniteSpringMovement(SpringMovementType::Aim, SpringState::Press, 0.f);
}

void ArmsPhysicsHandler_Player::OnExitAim() {
  movementSpring.IgniteSpringMovement(SpringMovementType::Aim, SpringState::Rest, 0.f);
}

// The strength is a product, so a zero in any factor stills the arms. With an equipment factor of
// 0.5, an impulse of 2 and a shake scale of 0.5, the spring gets 0.5.
void ArmsPhysicsHandler_Player::OnStepHorizontalOffset(float impulse) {
  movementSpring.IgniteSpringMovement(SpringMovementType::CommonHorizontal, SpringState::Impulse,
                                      curImpulseEquipFactor() * impulse * m_Comfort.ShakeScale());
}

void ArmsPhysicsHandler_Player::OnStepRot(float impulse) {
  movementSpring.IgniteSpringMovement(SpringMovementType::CommonRot, SpringState::Impulse,
                                      curImpulseEquipFactor() * impulse * m_Comfort.ShakeScale());
}

void ArmsPhysicsHandler_Player::OnStepVerticalOffset(float impulse) {
  const PlayerEntity* player = Player();
  const bool running = player != nullptr && player->IsRunning;
  // Running picks a different spring, not a different strength, so a gun can define its own bounce
  // for it. Without a player the common one is used.
  movementSpring.IgniteSpringMovement(
      running ? SpringMovementType::RunVertical : SpringMovementType::CommonVertical,
      SpringState::Impulse, curImpulseEquipFactor() * impulse * m_Comfort.ShakeScale());
}

// Read at each step, so the factor follows the state of that moment. Aim and AimFire share one
// value, Reload has its own, and the other states, Run among them, use the normal one, as does a
// missing player.
float ArmsPhysicsHandler_Player::curImpulseEquipFactor() {
  const PlayerEntity* player = Player();
  if (player == nullptr) return normalImpulseFactor;
  switch (player->CurEquipState()) {
    case HS::Aim:
    case HS::AimFire:
      return aimImpulseFactor;
    case HS::Reload:
      return reloadImpulseFactor;
    default:
      return normalImpulseFactor;
  }
}

}  // namespace game
