#pragma once

namespace engine {
class NavMeshAgent;
}

namespace game {

/// A step an enemy could take on entering, during and on leaving a state. Kept as the shape
/// later abilities take; nothing makes one yet, and the base does nothing.
class EnemyAbility {
 public:
  /// The agent the ability would steer; not kept.
  explicit EnemyAbility(engine::NavMeshAgent* /*agent*/) {}
  virtual ~EnemyAbility() = default;

  virtual void OnEnterAbility() {}
  virtual void OnExecuteAbility() {}
  virtual void OnExitAbility() {}
};

class Idle_EAB final : public EnemyAbility {
 public:
  using EnemyAbility::EnemyAbility;
};

class Run_EAB final : public EnemyAbility {
 public:
  using EnemyAbility::EnemyAbility;
};

}  // namespace game
