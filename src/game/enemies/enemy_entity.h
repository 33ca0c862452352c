#pragma once

#include <optional>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/enemies/enemy_types.h"
#include "game/entities/entity.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class EnemyBrain;
class PatrolRoutine;

/// An enemy's body: an entity of the zombie or mercenary camp whose behaviour is one machine,
/// the brain machine, which it owns and ticks once per frame. The brain fills the machine with
/// transitions and movement; the animation controller and the attack pattern hang their
/// callbacks on it and on the two events below.
///
/// At death the body stays where it fell and stays registered, but its hit boxes stop taking
/// shots, so bullets pass through the corpse to whoever stands behind it.
class EnemyEntity : public Entity {
 public:
  using BrainMachine = CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu<EnemyBrainState>;
  using TransformHandle = engine::Handle<engine::Transform>;

  /// Exists from the creation step on, in `Idle` without having entered it.
  BrainMachine& BrainFsm() { return *brainFsm; }
  /// The active state; `Idle` before the machine exists.
  EnemyBrainState CurBrainState() const;
  engine::Handle<PatrolRoutine> CurRoutine() const { return curRoutine; }
  engine::Handle<engine::Animator> EnemyAnim() const { return enemyAnim; }
  EnemyBrainState RestState() const { return restState; }
  engine::Handle<game::EnemyBrain> EnemyBrain() const { return enemyBrain; }
  /// Orients the mercenary's spread (its right and up axes).
  TransformHandle Transform() const { return m_transform; }
  /// Raised by the animation controller when the attack lands now.
  CustomEvent<>& Attacking() { return attacking; }
  /// Raised with the damage's source on every damage received, before health drops.
  CustomEvent<TransformHandle>& OnDamage() { return onDamage; }
  engine::Handle<engine::Collider> MovementCollider() const { return movementCollider; }

  /// Raises `onDamage` with the source, then applies the damage; answers whether the enemy is
  /// dead afterwards.
  bool ReceiveDamage(Damage d) override;

  /// Stores the last `TBrain` of `entityCompList` into `enemyBrain`. An assembling aid: the
  /// prefab calls it before the enemy's first frame, nothing calls it in a raid. A template only
  /// so that this header need not know the brain.
  template <class TBrain = game::EnemyBrain>
  void RegisterComponent() {
    for (const engine::Handle<EntityComponent>& handle : entityCompList) {
      if (auto* brain = dynamic_cast<TBrain*>(handle.Get())) {
        enemyBrain = engine::Handle<game::EnemyBrain>::From(brain);
      }
    }
  }
  void InitFSM();
  void UpdateFsm();

  /// Adds a collider that takes shots while the enemy lives (the prefab lists its hit boxes).
  void AddHitBoxCollider(engine::Collider* collider);
  int HitBoxColliderCount() const { return static_cast<int>(m_HitBoxColliders.size()); }

  // The fields in their design order; the machine and the two events are reached through
  // the properties above.
 private:
  std::optional<BrainMachine> brainFsm;

 public:
  EnemyBrainState restState = EnemyBrainState::Idle;  // Idle or Patrol
  engine::Handle<PatrolRoutine> curRoutine;           // walked in Patrol
  engine::Handle<engine::Animator> enemyAnim;
  TransformHandle m_transform;
  engine::Handle<game::EnemyBrain> enemyBrain;
  engine::Handle<engine::Collider> movementCollider;  // blocks movement; off at death

 private:
  CustomEvent<> attacking;
  CustomEvent<TransformHandle> onDamage;
  std::vector<engine::Handle<engine::Collider>> m_HitBoxColliders;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnDeathFlag(bool dead);
};

}  // namespace game
