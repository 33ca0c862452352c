#pragma once

#include <array>
#include <cstdint>

namespace game {

/// Keys of an enemy's brain machine. Idle to Return form the animation controller's rest group.
enum class EnemyBrainState : int32_t {
  Idle = 0,
  Patrol = 1,
  Aware = 2,
  Check = 3,
  Return = 4,
  Chase = 5,
  Attack = 6,
  Death = 7,
};

// Every key, in value order, for the state machine that is keyed by this enumeration.
inline constexpr std::array<EnemyBrainState, 8> kAllEnemyBrainStates{
    EnemyBrainState::Idle,   EnemyBrainState::Patrol, EnemyBrainState::Aware,
    EnemyBrainState::Check,  EnemyBrainState::Return, EnemyBrainState::Chase,
    EnemyBrainState::Attack, EnemyBrainState::Death,
};

}  // namespace game
