/*
 * Registers callbacks on the enemy's brain machine that set animator parameters as states are
 * entered, updated and left. The five resting states share one trio of callbacks, while Chase,
 * Attack and Death have their own. Control also flows the other way: a clip's hit event arrives
 * through OnAnimationEvent and leaves as the entity's Attacking event. The animator and the agent
 * are reached through a lookup that tolerates a missing part, so an enemy without them still runs
 * its brain.
 */
#include "game/enemies/enemy_anim_ctrl.h"

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

using CoreFrame::FSM_Tamu::CallBackOps;

constexpr int kBaseLayer = 0;
constexpr int kAttackVariants = 2;  // "AttackPattern" picks variant 0 or 1

}  // namespace

// `reported` is the caller's own flag for that part, so a missing animator and a missing agent are
// each logged once instead of on every update. The handle is read again on each call, so a part
// assigned later is picked up.
template <class T>
T* EnemyAnimCtrl::Required(const engine::Handle<T>& part, bool& reported, const char* what) {
  T* found = part.Get();
  if (found == nullptr && !reported) {
    reported = true;
    engine::Log::Warningf("EnemyAnimCtrl: %s has %s", gameObject()->name().c_str(), what);
  }
  return found;
}

// Replaces the stream that the member initialiser derived from the run seed; variants drawn before
// this call came from that earlier stream.
void EnemyAnimCtrl::SeedRandom(std::uint64_t raidSeed) {
  m_PatternRng = engine::Random::Derive(raidSeed, "EnemyAttack");
}

void EnemyAnimCtrl::OnEntityStart() {
  RegisterFSM();
}

// Needs the owning enemy, because the machine belongs to it. Without one nothing is registered, so
// no state callback ever reaches the animator.
void EnemyAnimCtrl::RegisterFSM() {
  EnemyEntity* enemy = Enemy();
  if (enemy == nullptr) {
    engine::Log::Warningf("EnemyAnimCtrl: %s belongs to no enemy; its animator stays still",
                          gameObject()->name().c_str());
    return;
  }
  EnemyEntity::BrainMachine& machine = enemy->BrainFsm();
  for (const EnemyBrainState rest :
       {EnemyBrainState::Idle, EnemyBrainState::Patrol, EnemyBrainState::Aware,
        EnemyBrainState::Return, EnemyBrainState::Check}) {
    RegisterRestState(machine, rest);
  }
  machine.OperateStateCallBack(EnemyBrainState::Chase, CallBackOps::AddEnterCallback,
                               {this, &EnemyAnimCtrl::OnEnterChase});
  machine.OperateStateCallBack(EnemyBrainState::Chase, CallBackOps::AddExitCallback,
                               {this, &EnemyAnimCtrl::OnExitChase});
  machine.OperateStateCallBack(EnemyBrainState::Attack, CallBackOps::AddEnterCallback,
                               {this, &EnemyAnimCtrl::OnEnterAttack});
  machine.OperateStateCallBack(EnemyBrainState::Attack, CallBackOps::AddActCallback,
                               {this, &EnemyAnimCtrl::OnAttackUpdate});
  machine.OperateStateCallBack(EnemyBrainState::Attack, CallBackOps::AddExitCallback,
                               {this, &EnemyAnimCtrl::OnExitAttack});
  // Death gets no exit callback, so nothing in this class sets Dead back to false.
  machine.OperateStateCallBack(EnemyBrainState::Death, CallBackOps::AddEnterCallback,
                               {this, &EnemyAnimCtrl::OnEnterDeath});
}

// Enter and exit only switch the Rest flag; the act callback is needed too, because the speed
// changes while a state such as Patrol lasts.
void EnemyAnimCtrl::RegisterRestState(EnemyEntity::BrainMachine& machine, EnemyBrainState state) {
  machine.OperateStateCallBack(state, CallBackOps::AddEnterCallback,
                               {this, &EnemyAnimCtrl::OnEnterRest});
  machine.OperateStateCallBack(state, CallBackOps::AddActCallback,
                               {this, &EnemyAnimCtrl::OnRestUpdate});
  machine.OperateStateCallBack(state, CallBackOps::AddExitCallback,
                               {this, &EnemyAnimCtrl::OnExitRest});
}

engine::Animator* EnemyAnimCtrl::Anim() {
  return Required(anim, m_ReportedNoAnim, "no animator; it never strikes");
}

engine::NavMeshAgent* EnemyAnimCtrl::Agent() {
  return Required(agent, m_ReportedNoAgent, "no navigation agent; it rests standing");
}

void EnemyAnimCtrl::OnAnimationEvent(std::string_view functionName, int /*intParameter*/) {
  if (functionName == kAttackHitEvent) OnAttackHit();
}

void EnemyAnimCtrl::OnAttackHit() {
  if (EnemyEntity* enemy = Enemy()) enemy->Attacking().Invoke();
}

void EnemyAnimCtrl::OnEnterRest() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Rest_HASH, true);
}

void EnemyAnimCtrl::OnRestUpdate() {
  engine::Animator* animator = Anim();
  if (animator == nullptr) return;
  const engine::NavMeshAgent* navAgent = Agent();
  // Without an agent the velocity counts as zero, so MoveSpeed becomes 0. With one, a velocity of
  // (3, 0, 4) gives 25 rather than the speed 5.
  const glm::vec3 velocity = navAgent != nullptr ? navAgent->velocity() : glm::vec3(0.f);
  // Squared on purpose: the blend thresholds are authored as squared speeds.
  animator->SetFloat(MoveSpeed_HASH, glm::dot(velocity, velocity));
}

void EnemyAnimCtrl::OnExitRest() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Rest_HASH, false);
}

void EnemyAnimCtrl::OnEnterChase() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Chase_HASH, true);
}

void EnemyAnimCtrl::OnExitChase() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Chase_HASH, false);
}

void EnemyAnimCtrl::DrawAttackPattern(engine::Animator& animator) {
  animator.SetFloat(AttackPattern_HASH, static_cast<float>(m_PatternRng.Range(0, kAttackVariants)));
}

void EnemyAnimCtrl::OnEnterAttack() {
  engine::Animator* animator = Anim();
  if (animator == nullptr) return;
  animator->SetBool(Attack_HASH, true);
  DrawAttackPattern(*animator);
}

void EnemyAnimCtrl::OnAttackUpdate() {
  engine::Animator* animator = Anim();
  if (animator == nullptr) return;
  // The brain may stay in Attack for many cycles, so the clip is restarted here once 0.9 of it has
  // passed.
  if (AnimatorUtil_Custom::GetCurStatePassed(animator, kAttackState, kAttackRestartTime,
                                             kBaseLayer)) {
    // Playing from time 0 begins the next cycle without leaving the brain's Attack state, so the
    // Attack flag stays true throughout.
    animator->Play(kAttackState, kBaseLayer, 0.f);
    DrawAttackPattern(*animator);
  }
}

void EnemyAnimCtrl::OnExitAttack() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Attack_HASH, false);
}

void EnemyAnimCtrl::OnEnterDeath() {
  if (engine::Animator* animator = Anim()) animator->SetBool(Dead_HASH, true);
}

}  // namespace game
