/*
 * Decides what an enemy does: it notices hostiles and gunshots, moves the agent, and supplies the
 * conditions on which the entity's state machine changes state. OnEntityStart corrects the resting
 * state and then registers state callbacks and the transition table. From there the callbacks do
 * the work of each state and leave their findings in shared fields such as targetTransform,
 * isDetectedEnemy and isInAware. Events from outside (damage, gunshots, the attack's hit frame)
 * write to those same fields instead of changing state themselves.
 */
#include "game/enemies/enemy_brain.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/geometric.hpp>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hub_trace.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_sight.h"
#include "game/enemies/patrol_routine.h"
#include "game/entities/battle_command_manager.h"

namespace game {

namespace {

using CoreFrame::FSM_Tamu::CallBackOps;
using CoreFrame::FSM_Tamu::StateCallback;
using CoreFrame::FSM_Tamu::TransitionTryer;
using BS = EnemyBrainState;

// Successive multiples of this fraction, taken modulo 1, spread evenly over the interval however
// many brains there are.
constexpr double kGoldenFraction = 0.6180339887498949;
// Transitions appear in the trace under this name, beside the hub traffic that caused them.
constexpr HubMemberName kTraceName{"EnemyBrain", "OnBrainTransition"};

// An unknown layer name gives an empty mask, which matches nothing, instead of a shift by a
// negative number. Layer 3 gives 8.
std::uint32_t LayerMask(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  return layer >= 0 ? 1u << static_cast<unsigned>(layer) : 0u;
}

// The layer named after a camp.
std::uint32_t CampMask(Camp camp) {
  return LayerMask(engine::NameOf(kCampNames, camp, ""));
}

}  // namespace

// One row of the transition table: `condition` is asked while the machine is in `from`, and
// `reason` is the text kept and traced when it holds.
struct EnemyBrain::Rule {
  BS from;
  BS to;
  const char* reason;
  bool (EnemyBrain::*condition)();
};

// Every transition of the brain, in the order the machine asks them: for each state the first
// rule that holds wins. Death comes last, so a hit that kills a resting enemy still turns it
// toward the attacker for one update first.
const EnemyBrain::Rule EnemyBrain::kRules[] = {
    {BS::Idle, BS::Chase, "idle: hostile spotted", &EnemyBrain::DetectedEnemy},
    {BS::Idle, BS::Aware, "idle: heard a gunshot", &EnemyBrain::InAware},
    {BS::Patrol, BS::Chase, "patrol: hostile spotted", &EnemyBrain::DetectedEnemy},
    {BS::Patrol, BS::Aware, "patrol: heard a gunshot", &EnemyBrain::InAware},
    {BS::Aware, BS::Chase, "aware: hostile spotted", &EnemyBrain::DetectedEnemy},
    {BS::Aware, BS::Check, "aware: reached the gunshot", &EnemyBrain::Arrived},
    {BS::Check, BS::Chase, "check: hostile spotted", &EnemyBrain::DetectedEnemy},
    {BS::Check, BS::Aware, "check: heard another gunshot", &EnemyBrain::InAware},
    {BS::Check, BS::Return, "check: patience ran out", &EnemyBrain::PatienceRunOut},
    {BS::Return, BS::Chase, "return: hostile spotted", &EnemyBrain::DetectedEnemy},
    {BS::Return, BS::Aware, "return: heard a gunshot", &EnemyBrain::InAware},
    {BS::Return, BS::Idle, "return: back at the post", &EnemyBrain::ArrivedToIdle},
    {BS::Return, BS::Patrol, "return: back on the route", &EnemyBrain::ArrivedToPatrol},
    {BS::Chase, BS::Attack, "chase: target in range and in sight", &EnemyBrain::InRangeAndClear},
    {BS::Chase, BS::Patrol, "chase: target found dead", &EnemyBrain::TargetDeadToPatrol},
    {BS::Chase, BS::Idle, "chase: target found dead", &EnemyBrain::TargetDeadToIdle},
    {BS::Attack, BS::Chase, "attack: target out of range or hidden",
     &EnemyBrain::OutOfRangeOrBlocked},
    {BS::Attack, BS::Patrol, "attack: target found dead", &EnemyBrain::TargetDeadToPatrol},
    {BS::Attack, BS::Idle, "attack: target found dead", &EnemyBrain::TargetDeadToIdle},
};

// An agent assigned beforehand is kept; otherwise one is looked for on this object. These two
// subscriptions last until OnDestroy, unlike the gunshot one, which follows enabling and
// disabling.
void EnemyBrain::Awake() {
  detectColList.reserve(kDetectCapacity);
  if (agent.Get() == nullptr) {
    agent = engine::Handle<engine::NavMeshAgent>::From(GetComponent<engine::NavMeshAgent>());
  }
  if (EnemyEntity* enemy = Owner()) {
    m_Subscriptions.Listen(enemy->OnDamage(), {this, &EnemyBrain::OnHitBySomeone});
    m_Subscriptions.Listen(enemy->Attacking(), {this, &EnemyBrain::AttackChecking});
  }
}

// Gunshots are heard only while the component is enabled. OnDisable must clear this list, or
// enabling again would add a second listener.
void EnemyBrain::OnEnable() {
  m_EnabledSubscriptions.Listen(IngameMessageHub::GunShotOccurs,
                                {this, &EnemyBrain::GetGunshotEcho});
}

void EnemyBrain::OnDisable() {
  m_EnabledSubscriptions.Clear();
}

void EnemyBrain::OnDestroy() {
  // Only a brain that was counted in OnEntityStart gives its place back; otherwise the count would
  // fall below the number alive and the start order would not restart correctly.
  if (m_Counted) --s_Living;
  m_EnabledSubscriptions.Clear();
  m_Subscriptions.Clear();
}

EnemyEntity* EnemyBrain::Owner() {
  return Enemy();
}

// Keeps the transform as a handle and looks it up again if the handle reads null.
engine::Transform* EnemyBrain::Transform() {
  engine::Transform* own = m_Transform.Get();
  if (own == nullptr) {
    own = transform();
    m_Transform = own->handle();
  }
  return own;
}

glm::vec3 EnemyBrain::HeadPos() {
  return Transform()->position() + headHeight;
}

// Callers must handle nullptr: the error is logged once, and after that each movement step simply
// does nothing.
engine::NavMeshAgent* EnemyBrain::Agent() {
  engine::NavMeshAgent* found = agent.Get();
  if (found == nullptr && !m_ReportedNoAgent) {
    engine::Log::Errorf("EnemyBrain: \"%s\" has no navigation agent; it will not move",
                        gameObject()->name().c_str());
    m_ReportedNoAgent = true;
  }
  return found;
}

EnemyBrainState EnemyBrain::RestState() {
  EnemyEntity* enemy = Owner();
  return enemy != nullptr ? enemy->RestState() : BS::Idle;
}

// The order matters: the resting state is corrected first, because RegisterFSM makes it the
// machine's default state.
void EnemyBrain::OnEntityStart() {
  EnemyEntity* enemy = Owner();
  if (enemy == nullptr) {
    engine::Log::Errorf("EnemyBrain: \"%s\" belongs to no enemy; it stays without a brain",
                        gameObject()->name().c_str());
    return;
  }
  if (enemy->restState != BS::Idle && enemy->restState != BS::Patrol) {
    const std::string_view state = engine::NameOf(kEnemyBrainStateNames, enemy->restState, "?");
    engine::Log::Warningf("EnemyBrain: \"%s\" cannot rest in %.*s; it rests in Idle",
                          gameObject()->name().c_str(), static_cast<int>(state.size()),
                          state.data());
    enemy->restState = BS::Idle;
  }
  const PatrolRoutine* route = enemy->CurRoutine().Get();
  // A patrol needs at least one way point, since its callbacks ask the route for points to walk
  // to.
  if (enemy->restState == BS::Patrol && (route == nullptr || route->wayPoints.empty())) {
    engine::Log::Warningf("EnemyBrain: \"%s\" patrols without a route; it rests in Idle",
                          gameObject()->name().c_str());
    enemy->restState = BS::Idle;
  }
  // Brains made together would otherwise all look around on the same tick; spreading their
  // first look over one interval by start order keeps every tick's share even. The order
  // counts from the first brain of the brains alive together (a raid's), not from the object's
  // identity, which counts on across raids: a seed must play the same raid whatever ran
  // before it in the process.
  if (!m_Counted) {
    m_Counted = true;
    if (s_Living++ == 0) s_StartOrder = 0;
  }
  const std::uint32_t spawn = s_StartOrder++;
  // The first brains get phases 0, 0.618, 0.236 and 0.854. Brain 1 therefore starts with 0.618 of
  // the interval already counted and looks after the remaining 0.382.
  const double phase = std::fmod(static_cast<double>(spawn) * kGoldenFraction, 1.0);
  sightDetectCounter = static_cast<float>(phase) * detectInterval;
  SetHostileLayer();
  RegisterFSM();
}

// Collects the layers of all camps and then removes the owner's own, so every other camp is
// hostile. With camp bits 2, 4 and 8 and an owner in 4, the mask is 10. A change of camp needs
// another call.
void EnemyBrain::SetHostileLayer() {
  hostileLayer = 0;
  for (const auto& camp : kCampNames) hostileLayer |= CampMask(camp.value);
  if (EnemyEntity* enemy = Owner()) hostileLayer &= ~CampMask(enemy->EntityCamp());
  m_ObstacleLayer = LayerMask("Obstacle");
}

// Wires each state to its callbacks and adds the transitions. It adds to the machine without
// removing anything, so a second call would register everything twice.
void EnemyBrain::RegisterFSM() {
  EnemyEntity* enemy = Owner();
  if (enemy == nullptr) return;
  EnemyEntity::BrainMachine& fsm = enemy->BrainFsm();
  const auto on = [&fsm](BS state, CallBackOps op, StateCallback cb) {
    fsm.OperateStateCallBack(state, op, cb);
  };
  using Self = EnemyBrain;
  constexpr CallBackOps kEnter = CallBackOps::AddEnterCallback;
  constexpr CallBackOps kAct = CallBackOps::AddActCallback;
  constexpr CallBackOps kExit = CallBackOps::AddExitCallback;
  // Idle, Patrol, Aware, Check and Return all look for hostiles while they last; Chase and Attack
  // instead keep checking whether the target is hidden.
  on(BS::Idle, kEnter, {this, &Self::DontMove});
  on(BS::Idle, kEnter, {this, &Self::OnReturnRest});
  on(BS::Idle, kAct, {this, &Self::DetectHostile});
  on(BS::Patrol, kEnter, {this, &Self::Time2Move});
  on(BS::Patrol, kEnter, {this, &Self::OnEnterPatrol});
  on(BS::Patrol, kEnter, {this, &Self::OnReturnRest});
  on(BS::Patrol, kAct, {this, &Self::PatrolUpdate});
  on(BS::Patrol, kAct, {this, &Self::DetectHostile});
  on(BS::Aware, kEnter, {this, &Self::Time2Move});
  on(BS::Aware, kEnter, {this, &Self::Go2AwarePos});
  on(BS::Aware, kAct, {this, &Self::DetectHostile});
  on(BS::Check, kEnter, {this, &Self::DontMove});
  on(BS::Check, kEnter, {this, &Self::EnterCheck});
  on(BS::Check, kAct, {this, &Self::Checking});
  on(BS::Check, kAct, {this, &Self::DetectHostile});
  on(BS::Return, kEnter, {this, &Self::Time2Move});
  on(BS::Return, kEnter, {this, &Self::Go2ExitPos});
  on(BS::Return, kAct, {this, &Self::DetectHostile});
  on(BS::Chase, kEnter, {this, &Self::Time2Move});
  on(BS::Chase, kAct, {this, &Self::ChaseMovement});
  on(BS::Chase, kAct, {this, &Self::CheckingObstacleAheadWithDelay});
  on(BS::Attack, kEnter, {this, &Self::DontMove});
  on(BS::Attack, kEnter, {this, &Self::OnEnterAttack});
  on(BS::Attack, kAct, {this, &Self::AttackMovement});
  on(BS::Attack, kAct, {this, &Self::CheckingObstacleAheadWithDelay});
  on(BS::Attack, kExit, {this, &Self::OnExitAttack});
  on(BS::Death, kEnter, {this, &Self::DontMove});
  on(BS::Death, kEnter, {this, &Self::OnEnterDeath});

  // The index is captured by value, and the table is static, so the tryer stays valid after this
  // loop. It also captures this brain, which must outlive the machine's use of it.
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    const Rule& rule = kRules[i];
    fsm.AddTransition(rule.from, rule.to, TransitionTryer([this, i] { return TryRule(i); }));
  }
  fsm.AddAnyStateTransition(BS::Death, TransitionTryer(this, &EnemyBrain::Dead));
  // Read from the entity after OnEntityStart has corrected it, so an enemy that cannot patrol
  // starts in Idle.
  fsm.SetDefaultState(enemy->RestState());
}

// Asking has a side effect: a rule that holds is recorded at once, before the machine moves. Code
// that only wants to know whether a condition holds should call the condition itself.
bool EnemyBrain::TryRule(std::size_t index) {
  const Rule& rule = kRules[index];
  if (!(this->*rule.condition)()) return false;
  RecordTransition(rule);
  return true;
}

void EnemyBrain::RecordTransition(const Rule& rule) {
  m_LastTransitionReason = rule.reason;
  TraceHubCall(kTraceName, gameObject()->name(),
               engine::NameOf(kEnemyBrainStateNames, rule.from, ""),
               engine::NameOf(kEnemyBrainStateNames, rule.to, ""), std::string_view(rule.reason));
}

// Asked from any state, so no row in the table is needed. The rule recorded here is built on the
// spot because its starting state varies.
bool EnemyBrain::Dead() {
  EnemyEntity* enemy = Owner();
  if (enemy == nullptr || !enemy->IsDead()) return false;
  // In Death this is the machine's self-transition: nothing changes, nothing to record.
  if (enemy->CurBrainState() != BS::Death) {
    RecordTransition(Rule{enemy->CurBrainState(), BS::Death, "killed", nullptr});
  }
  return true;
}

bool EnemyBrain::Arrived() {
  // Without an agent this answers true, so an enemy that cannot move is not left waiting for an
  // arrival that never comes.
  const engine::NavMeshAgent* nav = Agent();
  // Only one body fits on a point: an agent stopped against others already there has arrived
  // too, though its remaining distance stays above the limit.
  return nav == nullptr || nav->remainingDistance() < kArrivalDistance || nav->hasArrived();
}

// Compares squares to avoid a root. The limit is exclusive: with a range of 10, a target exactly
// 10 away gives 100 < 100 and is out of range.
bool EnemyBrain::InRange() {
  const engine::Transform* target = targetTransform.Get();
  if (target == nullptr) return false;
  const glm::vec3 apart = target->position() - Transform()->position();
  return engine::Vector3::SqrMagnitude(apart) < attackRange * attackRange;
}

// Movement.

void EnemyBrain::DontMove() {
  if (engine::NavMeshAgent* nav = Agent()) nav->SetIsStopped(true);
}

// Shared by the walking states and Chase. It picks the speed from the entity's current state, so
// that state must already be the new one when entry callbacks run.
void EnemyBrain::Time2Move() {
  engine::NavMeshAgent* nav = Agent();
  EnemyEntity* enemy = Owner();
  isRun = enemy != nullptr && enemy->CurBrainState() == BS::Chase;
  if (nav == nullptr) return;
  nav->SetSpeed(isRun ? runSpeed : cruiseSpeed);
  nav->SetIsStopped(false);
}

// Dropping the target lets DetectHostile search again, since it returns at once while a target is
// held.
void EnemyBrain::OnReturnRest() {
  isCurrentEnemyDead = false;
  targetTransform = {};
}

// Joins the route at the point nearest to where the enemy stands, so a return from a chase does
// not lead back to the route's start.
void EnemyBrain::OnEnterPatrol() {
  EnemyEntity* enemy = Owner();
  const PatrolRoutine* route = enemy != nullptr ? enemy->CurRoutine().Get() : nullptr;
  if (route == nullptr) return;
  curPatrolTarget = route->GetClosetPatrolPoint(Transform()->position());
  if (engine::NavMeshAgent* nav = Agent()) nav->SetDestination(curPatrolTarget);
}

void EnemyBrain::PatrolUpdate() {
  engine::NavMeshAgent* nav = Agent();
  EnemyEntity* enemy = Owner();
  const PatrolRoutine* route = enemy != nullptr ? enemy->CurRoutine().Get() : nullptr;
  // Nothing happens until the agent is within the turn distance; the next point is then found from
  // the current one, so curPatrolTarget must hold a point of the route.
  if (nav == nullptr || route == nullptr || nav->remainingDistance() >= kPatrolTurnDistance) return;
  curPatrolTarget = route->GetNextPatrolPoint(curPatrolTarget);
  nav->SetDestination(curPatrolTarget);
}

void EnemyBrain::Go2AwarePos() {
  // Saved before setting off, because Return later walks back to this position.
  restExitPos = Transform()->position();
  if (engine::NavMeshAgent* nav = Agent()) nav->SetDestination(awarePos);
}

// Starts the wait from zero and marks the gunshot as dealt with. If the flag stayed set, the shot
// just investigated would count as another one heard during the check.
void EnemyBrain::EnterCheck() {
  awareCheckCounter = 0.f;
  isInAware = false;
}

void EnemyBrain::Checking() {
  awareCheckCounter += engine::Time::deltaTime();
}

void EnemyBrain::Go2ExitPos() {
  if (engine::NavMeshAgent* nav = Agent()) nav->SetDestination(restExitPos);
}

// Sets a new destination once per interval instead of each frame. With an interval of 0.5 and
// frames of 0.2 seconds, the counter reads 0.2, 0.4, 0.6, and the third frame refreshes. The
// counter restarts even when there is no target.
void EnemyBrain::RefreshChaseDestination() {
  moveUpdateDestCounter += engine::Time::deltaTime();
  if (moveUpdateDestCounter <= moveUpdateInterval) return;
  moveUpdateDestCounter = 0.f;
  const engine::Transform* target = targetTransform.Get();
  engine::NavMeshAgent* nav = Agent();
  if (target != nullptr && nav != nullptr) nav->SetDestination(target->position());
}

void EnemyBrain::ChaseMovement() {
  RefreshChaseDestination();
}

// AttackMovement turns the body itself while attacking, so the agent must not steer the rotation
// too. OnExitAttack hands it back.
void EnemyBrain::OnEnterAttack() {
  if (engine::NavMeshAgent* nav = Agent()) nav->SetUpdateRotation(false);
}

void EnemyBrain::OnExitAttack() {
  if (engine::NavMeshAgent* nav = Agent()) nav->SetUpdateRotation(true);
}

void EnemyBrain::AttackMovement() {
  if (const engine::Transform* target = targetTransform.Get()) {
    engine::Transform* own = Transform();
    const glm::vec3 up = own->Up();
    glm::vec3 toward = target->position() - own->position();
    if (engine::Vector3::SqrMagnitude(up) > 1e-12f) {
      // Removes the part along the enemy's up axis, so a target on higher or lower ground does not
      // tilt the body.
      toward = engine::Vector3::ProjectOnPlane(toward, up);
    }
    // A target directly above, below or at the same spot leaves no direction to face, so the
    // rotation stays as it is.
    if (engine::Vector3::SqrMagnitude(toward) > 1e-12f) {
      const glm::quat wanted = engine::Quat::LookRotation(toward, up);
      // Degrees per update, not per second: the turn rate is part of the kind's feel.
      own->SetRotation(engine::Quat::RotateTowards(own->rotation(), wanted, attackAngleVel));
    }
  }
  // The agent is stopped in Attack, yet its destination is kept current, so a following chase
  // starts toward where the target is now.
  RefreshChaseDestination();
}

// The body's collider goes at once, while the object itself stays for the delay before TempSuicide
// deactivates it. It is deactivated, not destroyed.
void EnemyBrain::OnEnterDeath() {
  if (EnemyEntity* enemy = Owner()) {
    if (engine::Collider* body = enemy->MovementCollider().Get()) body->SetEnabled(false);
  }
  Invoke("TempSuicide", kTempSuicideDelay, [this] { TempSuicide(); });
}

void EnemyBrain::TempSuicide() {
  gameObject()->SetActive(false);
}

// Noticing.

void EnemyBrain::DetectHostile() {
  // Looks for a target at intervals: gathers colliders in range, keeps those inside the sight
  // cone, and takes the nearest with a clear line. The counter is shared with
  // CheckingObstacleAheadWithDelay, which runs only in Chase and Attack, where this does not.
  if (targetTransform.Get() != nullptr) return;
  sightDetectCounter += engine::Time::deltaTime();
  if (sightDetectCounter <= detectInterval) return;
  sightDetectCounter = 0.f;

  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (physics == nullptr) return;
  engine::Transform* own = Transform();
  const EnemySight sight{own->position(), own->Forward(), own->Up(), sightAngle};
  const int found = physics->OverlapSphere(sight.position, sightRange, hostileLayer, detectCols);
  if (found <= 0) return;

  // The list is a member, cleared and refilled by each look, so its memory is reused.
  detectColList.clear();
  for (int i = 0; i < found; ++i) {
    engine::Collider* candidate = detectCols[static_cast<std::size_t>(i)];
    if (candidate != nullptr && sight.Sees(candidate->transform()->position())) {
      detectColList.push_back(candidate);
    }
  }
  if (detectColList.empty()) return;
  const auto sqrDistance = [&sight](const engine::Collider* c) {
    return engine::Vector3::SqrMagnitude(c->transform()->position() - sight.position);
  };
  // Nearest first, so the loop below can stop at the first candidate that is accepted.
  std::sort(detectColList.begin(), detectColList.end(),
            [&](const engine::Collider* a, const engine::Collider* b) {
              return sqrDistance(a) < sqrDistance(b);
            });
  for (engine::Collider* candidate : detectColList) {
    engine::Transform* seen = candidate->transform();
    // A true answer means the line is clear, so a candidate behind an obstacle is the one skipped
    // here.
    if (!CheckIfObstacleBetween(sight.position, seen->position())) continue;
    // A collider may sit on a part of a larger object, so its root becomes the target.
    SetCurTarget(seen->Root()->handle());
    // SetCurTarget refuses the dead, so the loop ends only if a target was really set; otherwise
    // the next nearest is tried.
    if (targetTransform.Get() != nullptr) return;
  }
}

// Returns true when the line is clear and false when an obstacle blocks it. Both ends are raised
// by this enemy's head height, so low cover does not hide a target. Without a physics world the
// line counts as clear.
bool EnemyBrain::CheckIfObstacleBetween(const glm::vec3& yourPos, const glm::vec3& targetPos) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (physics == nullptr) return true;
  return !physics->Linecast(yourPos + headHeight, targetPos + headHeight, m_ObstacleLayer);
}

// Takes a target only if the battle manager exists and does not report it dead; a refused one
// leaves the current target and flags untouched. The obstacle flag is reset because it described
// the line to the previous target.
void EnemyBrain::SetCurTarget(TransformHandle targetT) {
  const BattleCommandManager* battle = BattleCommandManager::Instance();
  if (battle == nullptr || battle->CheckIfTargetDead(targetT)) return;
  targetTransform = targetT;
  isDetectedEnemy = true;
  isCurrentEnemyDead = false;
  isObstacleBetweenTarget = false;
}

// Ignored while a hostile is detected, so a shot cannot distract from the target. With a hearing
// range of 20, a shot at an offset of (12, 0, 16) has a square of 400 and is just too far.
void EnemyBrain::GetGunshotEcho(glm::vec3 pos) {
  if (isDetectedEnemy) return;
  if (engine::Vector3::SqrMagnitude(pos - Transform()->position()) < hearingRange * hearingRange) {
    awarePos = pos;
    isInAware = true;
  }
}

// Being hit reveals the attacker without any test of range or sight, and replaces a target already
// held.
void EnemyBrain::OnHitBySomeone(TransformHandle hitSource) {
  SetCurTarget(hitSource);
}

void EnemyBrain::AttackChecking() {
  if (targetTransform.Get() != nullptr) {
    // Checked at the attack's hit frame, not on each update. A missing battle manager counts as a
    // dead target, so the enemy stops attacking.
    isCurrentEnemyDead = BattleCommandManager::Instance() == nullptr ||
                         BattleCommandManager::Instance()->CheckIfTargetDead(targetTransform);
    if (isCurrentEnemyDead) {
      // With both flags cleared, later gunshots are heard again and an old one does not send the
      // enemy off.
      isDetectedEnemy = false;
      isInAware = false;
    }
  } else if (!isDetectedEnemy) {
    isCurrentEnemyDead = true;
  }
}

// Refreshes the obstacle flag for the target at the same interval as a look for hostiles. Between
// checks the last answer stands, so a target stepping behind a wall is noticed up to one interval
// late.
void EnemyBrain::CheckingObstacleAheadWithDelay() {
  const engine::Transform* target = targetTransform.Get();
  if (target == nullptr) return;
  sightDetectCounter += engine::Time::deltaTime();
  if (sightDetectCounter <= detectInterval) return;
  sightDetectCounter = 0.f;
  // The negation turns the helper's "clear" answer into the "blocked" sense that this flag has.
  isObstacleBetweenTarget = !CheckIfObstacleBetween(Transform()->position(), target->position());
}

}  // namespace game
