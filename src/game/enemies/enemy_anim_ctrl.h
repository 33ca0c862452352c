#pragma once

#include <string_view>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/handle.h"
#include "game/core/animator_util_custom.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_types.h"
#include "game/entities/enemy_component.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

/// Mirrors the brain machine's states into the enemy's animator parameters, loops the attack
/// with a fresh variant each cycle, and turns the attack clips' hit frame into the entity's
/// `Attacking` event: the moment a blow or a shot lands.
///
/// Sits on the object that carries the animator, since clip events go to receivers there. A
/// missing agent or animator is reported once and the callbacks that need it do nothing.
class EnemyAnimCtrl final : public EnemyComponent, public engine::IAnimationEventReceiver {
 public:
  static inline const int Rest_HASH = AnimatorUtil_Custom::GetAnimHash("Rest");
  static inline const int Chase_HASH = AnimatorUtil_Custom::GetAnimHash("Chase");
  static inline const int MoveSpeed_HASH = AnimatorUtil_Custom::GetAnimHash("MoveSpeed");
  static inline const int Attack_HASH = AnimatorUtil_Custom::GetAnimHash("Attack");
  static inline const int AttackPattern_HASH = AnimatorUtil_Custom::GetAnimHash("AttackPattern");
  static inline const int Dead_HASH = AnimatorUtil_Custom::GetAnimHash("Dead");
  static constexpr std::string_view kAttackState = "Attack";
  static constexpr std::string_view kAttackHitEvent = "OnAttackHit";
  /// Fraction of the attack cycle at which the attack restarts with a new variant.
  static constexpr float kAttackRestartTime = 0.9f;

  engine::Handle<engine::NavMeshAgent> agent;
  engine::Handle<engine::Animator> anim;

  void OnEntityStart() override;
  void RegisterFSM();
  void RegisterRestState(EnemyEntity::BrainMachine& machine, EnemyBrainState state);
  /// The attack lands now: raises the entity's `Attacking`.
  void OnAttackHit();
  void OnAnimationEvent(std::string_view functionName, int intParameter) override;

  void OnEnterRest();
  void OnRestUpdate();
  void OnExitRest();
  void OnEnterChase();
  void OnExitChase();
  void OnEnterAttack();
  void OnAttackUpdate();
  void OnExitAttack();
  void OnEnterDeath();

  /// Draws the attack variants from the raid's stream instead of the default one.
  void SeedRandom(std::uint64_t raidSeed);

 private:
  /// The part, or nullptr after saying once that it is missing.
  template <class T>
  T* Required(const engine::Handle<T>& part, bool& reported, const char* what);
  engine::Animator* Anim();
  engine::NavMeshAgent* Agent();
  void DrawAttackPattern(engine::Animator& animator);

  engine::Random m_PatternRng = engine::Random::Derive(engine::Engine::RunSeed(), "EnemyAttack");
  bool m_ReportedNoAnim = false;
  bool m_ReportedNoAgent = false;
};

}  // namespace game
