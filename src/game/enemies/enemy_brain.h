#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_tuning.h"
#include "game/enemies/enemy_types.h"
#include "game/entities/enemy_component.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

/// Decides what an enemy does: rests (stands in Idle or walks its route in Patrol), notices
/// hostiles by sight, by being hurt and by hearing the player's gunshots, chases and attacks a
/// target until it learns, at an attack's hit moment, that the target is dead, and dies. It fills
/// the entity's brain machine with its transitions and movement; the body ticks the machine.
///
/// Every transition records why it was taken, for the developer overlay, the run report and the
/// trace. Sight queries of different brains fall on different ticks, so a crowd of enemies
/// never looks around all in the same frame.
class EnemyBrain final : public EnemyComponent, public EnemyBrainSettings {
 public:
  using TransformHandle = engine::Handle<engine::Transform>;

  /// "Arrived": the agent's remaining distance is below this.
  static constexpr float kArrivalDistance = 0.1f;  // metres
  /// A patrol turns to its next waypoint this far before reaching the current one.
  static constexpr float kPatrolTurnDistance = 2.f;   // metres
  static constexpr std::size_t kDetectCapacity = 10;  // hostiles one sight query considers
  static constexpr float kTempSuicideDelay = 4.f;     // seconds from death until the body goes

  engine::Handle<engine::NavMeshAgent> agent;  // the enemy's own when left empty

  // What the brain knows; read by the overlay, the report and tests.
  bool isDetectedEnemy = false;
  bool isCurrentEnemyDead = false;
  bool isObstacleBetweenTarget = false;
  bool isInAware = false;
  TransformHandle targetTransform;
  glm::vec3 awarePos{0.f};
  glm::vec3 restExitPos{0.f};
  float sightDetectCounter = 0.f;     // seconds
  float moveUpdateDestCounter = 0.f;  // seconds
  float awareCheckCounter = 0.f;      // seconds
  glm::vec3 curPatrolTarget{0.f};

  bool IsRun() const { return isRun; }
  float RunSpeed() const { return runSpeed; }
  TransformHandle TargetTransform() const { return targetTransform; }
  engine::Transform* Transform();
  std::uint32_t HostileLayer() const { return hostileLayer; }
  /// Own position raised to the eyes.
  glm::vec3 HeadPos();
  /// Why the machine last changed state ("" before the first change).
  const char* LastTransitionReason() const { return m_LastTransitionReason; }

  /// The entity-start hook: hostile layers, then the machine's transitions and callbacks, ending
  /// in the rest state.
  void OnEntityStart() override;
  void SetHostileLayer();
  void RegisterFSM();

  // Movement callbacks.
  void DontMove();
  void Time2Move();
  void OnReturnRest();
  void OnEnterPatrol();
  void PatrolUpdate();
  void Go2AwarePos();
  void EnterCheck();
  void Checking();
  void Go2ExitPos();
  void ChaseMovement();
  void OnEnterAttack();
  void OnExitAttack();
  void AttackMovement();
  void OnEnterDeath();
  void TempSuicide();

  // Noticing.
  void DetectHostile();
  /// True when nothing on "Obstacle" lies between the two points, both raised by this enemy's
  /// head height.
  bool CheckIfObstacleBetween(const glm::vec3& yourPos, const glm::vec3& targetPos);
  /// Takes `targetT` as the target unless it is no registered entity or its entity is dead.
  void SetCurTarget(TransformHandle targetT);
  void GetGunshotEcho(glm::vec3 pos);
  void OnHitBySomeone(TransformHandle hitSource);
  void AttackChecking();
  void CheckingObstacleAheadWithDelay();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Rule;
  static const Rule kRules[];
  // Started brains still alive, and the start order handed out since the first of them.
  static inline int s_Living = 0;
  static inline std::uint32_t s_StartOrder = 0;
  bool m_Counted = false;

  bool TryRule(std::size_t index);
  void RecordTransition(const Rule& rule);
  engine::NavMeshAgent* Agent();
  EnemyEntity* Owner();
  EnemyBrainState RestState();
  bool InRange();
  void RefreshChaseDestination();

  // Transition conditions.
  bool DetectedEnemy() { return isDetectedEnemy; }
  bool InAware() { return isInAware; }
  bool Arrived();
  bool PatienceRunOut() { return awareCheckCounter > patient; }
  bool ArrivedToIdle() { return RestState() == EnemyBrainState::Idle && Arrived(); }
  bool ArrivedToPatrol() { return RestState() == EnemyBrainState::Patrol && Arrived(); }
  bool InRangeAndClear() { return InRange() && !isObstacleBetweenTarget; }
  bool OutOfRangeOrBlocked() { return !InRange() || isObstacleBetweenTarget; }
  bool TargetDeadToPatrol() { return isCurrentEnemyDead && RestState() == EnemyBrainState::Patrol; }
  bool TargetDeadToIdle() { return isCurrentEnemyDead && RestState() == EnemyBrainState::Idle; }
  bool Dead();

  std::uint32_t hostileLayer = 0;
  std::uint32_t m_ObstacleLayer = 0;  // what blocks sight
  std::array<engine::Collider*, kDetectCapacity> detectCols{};
  std::vector<engine::Collider*> detectColList;
  bool isRun = false;
  TransformHandle m_Transform;
  const char* m_LastTransitionReason = "";
  bool m_ReportedNoAgent = false;
  HubSubscriptions m_Subscriptions;         // for the brain's life
  HubSubscriptions m_EnabledSubscriptions;  // while enabled: an inactive enemy hears nothing
};

}  // namespace game
