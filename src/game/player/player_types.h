#pragma once

#include <array>
#include <cstdint>

#include "game/core/enum_values.h"

namespace game {

class TouchHandler;
class SimpleButton;

enum class HeightState : int32_t {
  OnStand = 0,
  OnCrouch = 1,
};

template <>
struct EnumValues<HeightState> {
  static constexpr std::array values{HeightState::OnStand, HeightState::OnCrouch};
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

template <>
struct EnumValues<MovementState> {
  static constexpr std::array values{
      MovementState::Idle,   MovementState::Walk, MovementState::Rush, MovementState::Fall,
      MovementState::Crouch, MovementState::Jump, MovementState::Slide};
};

/// Why the hands are being put down.
enum class UnequipOperationE : int32_t {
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

template <>
struct EnumValues<HandEquipState> {
  static constexpr std::array values{
      HandEquipState::Idle,    HandEquipState::HipFire, HandEquipState::Aim,
      HandEquipState::AimFire, HandEquipState::Reload,  HandEquipState::Equip,
      HandEquipState::UnEquip, HandEquipState::Run,     HandEquipState::UseItem};
};

}  // namespace game
