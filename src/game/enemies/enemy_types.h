#pragma once

#include <array>
#include <cstdint>

#include "engine/base/enum_names.h"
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

inline constexpr auto kEnemyBrainStateNames = std::to_array<engine::EnumName<EnemyBrainState>>({
    {EnemyBrainState::Idle, "Idle"},
    {EnemyBrainState::Patrol, "Patrol"},
    {EnemyBrainState::Aware, "Aware"},
    {EnemyBrainState::Check, "Check"},
    {EnemyBrainState::Return, "Return"},
    {EnemyBrainState::Chase, "Chase"},
    {EnemyBrainState::Attack, "Attack"},
    {EnemyBrainState::Death, "Death"},
});

template <>
struct EnumValues<EnemyBrainState> {
  static constexpr auto values = engine::ValuesOf(kEnemyBrainStateNames);
};

}  // namespace game
