#pragma once

#include <array>
#include <cstdint>

#include "game/core/enum_values.h"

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

template <>
struct EnumValues<EnemyBrainState> {
  static constexpr std::array values{EnemyBrainState::Idle,   EnemyBrainState::Patrol,
                                     EnemyBrainState::Aware,  EnemyBrainState::Check,
                                     EnemyBrainState::Return, EnemyBrainState::Chase,
                                     EnemyBrainState::Attack, EnemyBrainState::Death};
};

}  // namespace game
