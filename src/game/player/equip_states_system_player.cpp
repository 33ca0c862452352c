/*
 * Wires the hand state machine to the player's input flags and to the gun in hand. RegisterFsm
 * attaches the callbacks and the transitions, whose conditions read those flags from the player
 * entity. RegisterWeapon is the other way in: it rebuilds the pivot for a new gun, then keeps the
 * gun in triggerAttempt, where the firing and aiming code finds it. Some conditions act as well as
 * answer: a passed fire test has already shot, and a passed unequip test has used up its request.
 */
#include "game/player/equip_states_system_player.h"

#include <glm/vec3.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/weapon_instance.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;
using S = HandEquipState;

EquipStatesSystem_Player::EquipmentFsm* EquipStatesSystem_Player::Fsm() {
  if (fsm == nullptr) {
    if (PlayerEntity* player = Player()) fsm = &player->EquipmentStateFsm();
  }
  return fsm;
}

void EquipStatesSystem_Player::OnEntityStart() {
  RegisterFsm();
}

void EquipStatesSystem_Player::RegisterFsm() {
  EquipmentFsm* machine = Fsm();
  if (machine == nullptr) return;
  using Self = EquipStatesSystem_Player;
  const auto cb = [this](void (Self::*method)()) { return CoreFrame::FSM_Tamu::StateCallback(this, method); };
  // The shot that leads from Idle or Aim into a firing state is fired by CheckIfCanFire, in E1 or
  // E4; this callback tries for the ones after it.
  machine->OperateStateCallBack(S::HipFire, CallBackOps::AddActCallback, cb(&Self::OnFireUpdate));
  machine->OperateStateCallBack(S::AimFire, CallBackOps::AddActCallback, cb(&Self::OnFireUpdate));
  machine->OperateStateCallBack(S::Aim, CallBackOps::AddEnterCallback, cb(&Self::OnEnterAim));
  machine->OperateStateCallBack(S::Aim, CallBackOps::AddExitCallback, cb(&Self::OnExitAim));
  // AimFire can be entered straight from HipFire (E8), without passing through Aim, so it needs
  // the aiming callbacks too.
  machine->OperateStateCallBack(S::AimFire, CallBackOps::AddEnterCallback, cb(&Self::OnEnterAim));
  machine->OperateStateCallBack(S::AimFire, CallBackOps::AddExitCallback, cb(&Self::OnExitAim));

  const auto when = [this](bool (Self::*method)()) {
    return CoreFrame::FSM_Tamu::TransitionTryer(this, method);
  };
  // Order matters: with trigger and sprint both held in Idle, E1 comes before E2, so the gun fires
  // if it can and the sprint is left to E9.
  machine->AddTransition(S::Idle, S::HipFire, when(&Self::CheckIfCanFire));          // E1
  machine->AddTransition(S::Idle, S::Run, when(&Self::IsRunning));                   // E2
  machine->AddTransition(S::Idle, S::Aim, when(&Self::AimPressed));                  // E3
  machine->AddTransition(S::Aim, S::AimFire, when(&Self::CheckIfCanFire));           // E4
  machine->AddTransition(S::Aim, S::Run, when(&Self::IsRunning));                    // E5
  // The same press flag leads into Aim (E3) and out of it, so aiming is a toggle rather than a
  // hold.
  machine->AddTransition(S::Aim, S::Idle, when(&Self::AimPressed));                  // E6
  machine->AddTransition(S::HipFire, S::Idle, when(&Self::FiringEnded));             // E7
  machine->AddTransition(S::HipFire, S::AimFire, when(&Self::AimPressedWhileFiring));  // E8
  machine->AddTransition(S::HipFire, S::Run, when(&Self::IsRunning));                // E9
  machine->AddTransition(S::AimFire, S::HipFire, when(&Self::AimPressedWhileFiring));  // E10
  machine->AddTransition(S::AimFire, S::Aim, when(&Self::FiringEnded));              // E11
  machine->AddTransition(S::AimFire, S::Run, when(&Self::IsRunning));                // E12
  machine->AddTransition(S::Run, S::Idle, when(&Self::IsNotRunning));                // E13
  machine->AddAnyStateTransition(S::Reload, when(&Self::ReloadPressed), kNoReloadFrom);      // E14
  machine->AddAnyStateTransition(S::Reload, when(&Self::DryTriggerPressed), kNoReloadFrom);  // E15
  machine->AddAnyStateTransition(S::UnEquip, when(&Self::UnequipRequested), kNoUnequipFrom);  // E16
}

void EquipStatesSystem_Player::RegisterWeapon() {
  PlayerEntity* player = Player();
  const WeaponInstance* held = player != nullptr ? player->CurWeaponIns() : nullptr;
  IWeaponEquipment* weapon = held != nullptr ? held->WeaponComp() : nullptr;
  engine::GameObject* model = held != nullptr ? held->WeaponGo() : nullptr;
  if (weapon == nullptr || model == nullptr) {
    // Without a usable gun the trigger is let go, so fire tests fail, but the last pivot stays in
    // place.
    triggerAttempt.Release();
    return;
  }
  GenNewPivot(weapon->Pivot(), model->transform());
  triggerAttempt.Hold(weapon);
}

void EquipStatesSystem_Player::GenNewPivot(engine::Transform* newWeaponPivotT,
                                           engine::Transform* newWeaponGoT) {
  PlayerEntity* player = Player();
  if (player == nullptr || newWeaponGoT == nullptr) return;
  if (engine::Transform* fakeRoot = player->fakeRoot.Get()) {
    // Zeroed under the fake root, the gun gives a known grip pose, from which the pivot is placed
    // below.
    newWeaponGoT->SetParent(fakeRoot, false);
    newWeaponGoT->SetLocalPosition(glm::vec3(0.f));
    newWeaponGoT->SetLocalEulerAngles(glm::vec3(0.f));
  }
  engine::GameObject* oldPivot =
      currentEquipmentPivotT.Get() != nullptr ? currentEquipmentPivotT.Get()->gameObject() : nullptr;

  // A model without a grip node turns about its own origin.
  const engine::Transform* grip = newWeaponPivotT != nullptr ? newWeaponPivotT : newWeaponGoT;
  engine::GameObject* pivot = engine::GameObject::Create("EquipmentPivot");
  pivot->transform()->SetPositionAndRotation(grip->position(), grip->rotation());
  pivot->transform()->SetParent(transform(), true);
  currentEquipmentPivotT = pivot->transform()->handle();
  if (ArmsPhysicsHandler_Player* arms = player->PhysicHandler()) {
    arms->SetHandleT(pivot->transform());
    arms->RegisterWeapon();
  }

  // From here the parents change but world poses are kept, so the arms and the gun do not jump
  // when the pivot is swapped.
  if (engine::Transform* arms = player->armsRoot.Get()) arms->SetParent(pivot->transform(), true);
  engine::Transform* equipmentRoot = player->equipmentRoot.Get();
  if (equipmentRoot != nullptr) {
    equipmentRoot->SetParent(pivot->transform(), true);
    newWeaponGoT->SetParent(equipmentRoot, true);
  }
  // Last, because the arms and the equipment root may hang from the old pivot until they are moved
  // above.
  if (oldPivot != nullptr) engine::GameObject::Destroy(oldPivot);
}

Attempt<>* EquipStatesSystem_Player::TriggerAttempt() const {
  IWeaponEquipment* weapon = triggerAttempt.Get();
  return weapon != nullptr ? &weapon->Trigger() : nullptr;
}

void EquipStatesSystem_Player::CollapseRecoilOnFreshPress() {
  PlayerEntity* player = Player();
  // A trigger that was already pressed is being held, so the recoil of the running burst is left
  // alone.
  if (player->LastTriggerButtonPressed) return;
  // After the shot, so the kick the press's first shot added is cleared again.
  if (game::PlayerCamera* camera = player->PlayerCamera()) camera->CollapseRecoil();
}

bool EquipStatesSystem_Player::CheckIfCanFire() {
  PlayerEntity* player = Player();
  if (player == nullptr || !player->TriggerButtonPressed) return false;
  Attempt<>* trigger = TriggerAttempt();
  // Try is the shot itself, so it comes after the button check and must not be called just to ask.
  if (trigger == nullptr || !trigger->Try()) return false;
  CollapseRecoilOnFreshPress();
  // FiringEnded and AimPressedWhileFiring read this flag; if it stayed false, E7 or E11 would end
  // the firing state straight away.
  player->IsEquipmentFiring = true;
  return true;
}

void EquipStatesSystem_Player::OnFireUpdate() {
  PlayerEntity* player = Player();
  if (player == nullptr || !player->TriggerButtonPressed) return;
  Attempt<>* trigger = TriggerAttempt();
  if (trigger != nullptr && trigger->Try()) CollapseRecoilOnFreshPress();
}

void EquipStatesSystem_Player::OnEnterAim() {
  UIMessageHub_Ingame::OnPlayerEnterAim.Invoke();
  if (IWeaponEquipment* weapon = triggerAttempt.Get()) weapon->OnEnterAim();
}

void EquipStatesSystem_Player::OnExitAim() {
  UIMessageHub_Ingame::OnPlayerExitAim.Invoke();
  if (IWeaponEquipment* weapon = triggerAttempt.Get()) weapon->OnExitAim();
}

bool EquipStatesSystem_Player::TryReload() {
  return reloadTryer && reloadTryer();
}

bool EquipStatesSystem_Player::IsRunning() {
  return Player()->IsRunning;
}
bool EquipStatesSystem_Player::IsNotRunning() {
  return !Player()->IsRunning;
}
bool EquipStatesSystem_Player::AimPressed() {
  return Player()->AimButtonDown;
}
bool EquipStatesSystem_Player::FiringEnded() {
  return !Player()->IsEquipmentFiring;
}
bool EquipStatesSystem_Player::AimPressedWhileFiring() {
  const PlayerEntity* player = Player();
  // Requiring the firing flag keeps this exclusive with FiringEnded: if firing has stopped when
  // aim is pressed, E7 or E11 applies instead of E8 or E10.
  return player->IsEquipmentFiring && player->AimButtonDown;
}
bool EquipStatesSystem_Player::ReloadPressed() {
  return Player()->ReloadButtonDown && TryReload();
}
bool EquipStatesSystem_Player::DryTriggerPressed() {
  const PlayerEntity* player = Player();
  // Needs a fresh pull: still holding the trigger as the magazine runs out does not start a reload
  // through this test.
  return player->TriggerButtonDown && player->IsCurWeaponMagDry() && TryReload();
}
bool EquipStatesSystem_Player::UnequipRequested() {
  PlayerEntity* player = Player();
  if (!player->UnequipStateTrigger) return false;
  // Cleared on reading, so one request gives one UnEquip and a second test finds it false.
  player->UnequipStateTrigger = false;
  return true;
}

}  // namespace game
