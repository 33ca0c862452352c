#pragma once

#include "engine/scene/handle.h"
#include "game/core/attempt.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/core/tryer_delegate.h"
#include "game/player/held_weapon.h"
#include "game/player/player_component.h"
#include "game/player/player_types.h"

namespace engine {
class Transform;
}

namespace game {

/// What the hands do with the gun in hand, driven by the input flags: hip fire, aim, aimed
/// fire, sprint carry, reload and putting the gun away. Keeps firing while a firing state
/// lasts, tells the crosshair and the gun about aiming, and rebuilds the pivot the arms and
/// the gun turn about for every gun taken in hand. The transitions that wait for a hand clip
/// come from the animation handler.
class EquipStatesSystem_Player final : public PlayerComponent {
 public:
  using EquipmentFsm = CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu<HandEquipState>;

  /// Whether the gun in hand may reload now; set by the equipment handler. Unset it refuses.
  TryerDelegate reloadTryer;

  void OnEntityStart() override;
  /// Adds the firing and aiming callbacks, then every transition in priority order.
  void RegisterFsm();
  /// Takes the player's gun in hand: a new pivot about its grip and its trigger.
  void RegisterWeapon();
  /// Puts the gun under the fake root, makes a pivot at `newWeaponPivotT` and hangs the arms,
  /// the equipment root and the gun from it; the previous pivot goes.
  void GenNewPivot(engine::Transform* newWeaponPivotT, engine::Transform* newWeaponGoT);

  /// With the trigger held, tries the gun; a shot it accepts has already fired. Marks the
  /// firing sequence as running.
  bool CheckIfCanFire();
  /// Keeps firing while the trigger is held in a firing state.
  void OnFireUpdate();
  void OnEnterAim();
  void OnExitAim();

  engine::Transform* CurrentEquipmentPivotT() const { return currentEquipmentPivotT.Get(); }

 private:
  static constexpr HandEquipState kNoReloadFrom[] = {HandEquipState::Reload, HandEquipState::Equip,
                                                     HandEquipState::UnEquip};
  static constexpr HandEquipState kNoUnequipFrom[] = {HandEquipState::Equip,
                                                      HandEquipState::UnEquip};

  EquipmentFsm* Fsm();
  Attempt<>* TriggerAttempt() const;
  void CollapseRecoilOnFreshPress();
  bool TryReload();

  // Transition conditions, by what they ask.
  bool IsRunning();
  bool IsNotRunning();
  bool AimPressed();
  bool FiringEnded();
  bool AimPressedWhileFiring();
  bool ReloadPressed();
  bool DryTriggerPressed();
  bool UnequipRequested();

  EquipmentFsm* fsm = nullptr;
  HeldWeapon triggerAttempt;  // the gun whose trigger is tried
  engine::Handle<engine::Transform> currentEquipmentPivotT;
};

}  // namespace game
