/*
 * Defines the player's stance, movement and hand states, and why the hands are put down, as
 * integer enums. Each state enum has a name table, and its EnumValues specialisation is derived
 * from that table. A new state therefore needs a table row too, or it will be missing from both
 * the names and the values.
 */
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/enum_names.h"
#include "game/core/enum_values.h"

namespace game {

class TouchHandler;
class SimpleButton;

// The explicit numbers keep each state's value fixed even if the lines are reordered.
enum class HeightState : int32_t {
  OnStand = 0,
  OnCrouch = 1,
};

// std::to_array takes its length from the rows, so there is no count to update.
inline constexpr auto kHeightStateNames = std::to_array<engine::EnumName<HeightState>>({
    {HeightState::OnStand, "OnStand"},
    {HeightState::OnCrouch, "OnCrouch"},
});

template <>
struct EnumValues<HeightState> {
  static constexpr auto values = engine::ValuesOf(kHeightStateNames);
};

/// Keys of the player's movement machine.
enum class MovementState : int32_t {
  Idle = 0,
  Walk = 1,
  Rush = 2,
  Fall = 3,
  Crouch = 4,
  Jump = 5,
  Slide = 6,
};

inline constexpr auto kMovementStateNames = std::to_array<engine::EnumName<MovementState>>({
    {MovementState::Idle, "Idle"},
    {MovementState::Walk, "Walk"},
    {MovementState::Rush, "Rush"},
    {MovementState::Fall, "Fall"},
    {MovementState::Crouch, "Crouch"},
    {MovementState::Jump, "Jump"},
    {MovementState::Slide, "Slide"},
});

template <>
struct EnumValues<MovementState> {
  static constexpr auto values = engine::ValuesOf(kMovementStateNames);
};

/// Why the hands are being put down.
enum class UnequipOperationE : int32_t {
  // Being zero, this is what a value-initialised operation reads as.
  Spare = 0,
  UseItem = 1,
  SwapGun = 2,
};

/// Keys of the player's equipment machine. `Equip` is the machine's default state, while the
/// zero value `Idle` is what an unowned state query answers.
enum class HandEquipState : int32_t {
  Idle = 0,
  HipFire = 1,
  Aim = 2,
  AimFire = 3,
  Reload = 4,
  Equip = 5,
  UnEquip = 6,
  Run = 7,
  UseItem = 8,
};

// The texts are written by hand, so renaming a state does not change its name here.
inline constexpr auto kHandEquipStateNames = std::to_array<engine::EnumName<HandEquipState>>({
    {HandEquipState::Idle, "Idle"},
    {HandEquipState::HipFire, "HipFire"},
    {HandEquipState::Aim, "Aim"},
    {HandEquipState::AimFire, "AimFire"},
    {HandEquipState::Reload, "Reload"},
    {HandEquipState::Equip, "Equip"},
    {HandEquipState::UnEquip, "UnEquip"},
    {HandEquipState::Run, "Run"},
    {HandEquipState::UseItem, "UseItem"},
});

template <>
struct EnumValues<HandEquipState> {
  static constexpr auto values = engine::ValuesOf(kHandEquipStateNames);
};

}  // namespace game
