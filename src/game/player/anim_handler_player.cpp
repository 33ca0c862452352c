/*
 * Keeps the hands' and the held gun's animators in step with the player's equipment state machine,
 * and tells that machine when clips are done. OnEntityStart hooks callbacks and clip-waiting
 * transitions into the machine, and RegisterWeapon hands both animators the gun's clips and
 * listens to its shots. The callbacks then set parameters or start states, mostly on both
 * animators together. Progress is read from the hands alone, so the gun model's clip never decides
 * when a state ends. Animators are reached through handles, and a missing one is skipped.
 */
#include "game/player/anim_handler_player.h"

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/arms_animators.h"
#include "game/player/player_entity.h"
#include "game/player/player_inventory_handler.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;
using S = HandEquipState;

void AnimHandler_Player::Awake() {
  HandAnim();
}

engine::Animator* AnimHandler_Player::HandAnim() const {
  // The arms may be hung on the player after this component was made.
  if (handAnim.Get() == nullptr) {
    // The cast lets this const getter call Player(), and the mutable handle lets it keep the
    // result. Without a player or arms it returns null, and the next call looks again.
    if (PlayerEntity* player = const_cast<AnimHandler_Player*>(this)->Player()) {
      handAnim = player->handAnimator;
    }
  }
  return handAnim.Get();
}

engine::Animator* AnimHandler_Player::EquipmentAnim() const {
  return equipmentAnim.Get();
}

void AnimHandler_Player::OnEntityStart() {
  if (HandAnim() == nullptr) {
    engine::Log::Error("AnimHandler_Player: the player has no hand animator; the hands never "
                       "finish a clip");
  }
  // Done even without a hand animator: HandAnim looks again at each call, so arms hung later still
  // drive these callbacks and waits.
  RegisterFSM();
}

void AnimHandler_Player::RegisterFSM() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  PlayerEntity::EquipmentFsm& machine = player->EquipmentStateFsm();
  using Self = AnimHandler_Player;
  // Binds a member function to this object and files it under one state and one moment: entering,
  // acting or leaving.
  const auto add = [&](S state, CallBackOps op, void (Self::*method)()) {
    machine.OperateStateCallBack(state, op, CoreFrame::FSM_Tamu::StateCallback(this, method));
  };
  add(S::HipFire, CallBackOps::AddActCallback, &Self::OnFiringUpdate);
  add(S::Aim, CallBackOps::AddEnterCallback, &Self::OnEnterAim);
  add(S::Aim, CallBackOps::AddExitCallback, &Self::OnExitAim);
  // AimFire repeats Aim's enter and exit callbacks, so the Aim parameter is raised in both states,
  // and adds the same firing check as HipFire.
  add(S::AimFire, CallBackOps::AddEnterCallback, &Self::OnEnterAim);
  add(S::AimFire, CallBackOps::AddActCallback, &Self::OnFiringUpdate);
  add(S::AimFire, CallBackOps::AddExitCallback, &Self::OnExitAim);
  add(S::Reload, CallBackOps::AddEnterCallback, &Self::OnEnterReload);
  add(S::Reload, CallBackOps::AddActCallback, &Self::OnReloadUpdate);
  add(S::Reload, CallBackOps::AddExitCallback, &Self::OnExitReload);
  add(S::Run, CallBackOps::AddEnterCallback, &Self::OnEnterRun);
  add(S::Run, CallBackOps::AddExitCallback, &Self::OnExitRun);
  add(S::UnEquip, CallBackOps::AddEnterCallback, &Self::OnEnterUnequip);
  add(S::UnEquip, CallBackOps::AddExitCallback, &Self::OnExitUnquip);
  add(S::UseItem, CallBackOps::AddEnterCallback, &Self::OnEnterUseItem);
  add(S::UseItem, CallBackOps::AddExitCallback, &Self::OnExitUseItem);

  const auto when = [this](bool (Self::*method)()) {
    return CoreFrame::FSM_Tamu::TransitionTryer(this, method);
  };
  // These transitions wait on the hands' clips. A3 and A4 leave the same state on the same
  // finished clip; the pending unequip operation, which has one value at a time, picks between
  // them.
  machine.AddTransition(S::Equip, S::Idle, when(&Self::EquipFinished));             // A1
  machine.AddTransition(S::Reload, S::Idle, when(&Self::ReloadFinished));           // A2
  machine.AddTransition(S::UnEquip, S::Equip, when(&Self::UnequipFinishedForSwap));  // A3
  machine.AddTransition(S::UnEquip, S::UseItem, when(&Self::UnequipFinishedForItem));  // A4
  machine.AddTransition(S::UseItem, S::Equip, when(&Self::UseItemFinished));        // A5
}

// Needs the player's current weapon to be in place already, since the gun, its data and its
// animator are all read from it. With no gun it stops after dropping the old listener.
void AnimHandler_Player::RegisterWeapon() {
  // Comes first so that the previous gun's shots stop restarting the clip, and so that registering
  // the same gun again doesn't leave two listeners.
  UnregisterWeapon();
  PlayerEntity* player = Player();
  const WeaponInstance* held = player != nullptr ? player->CurWeaponIns() : nullptr;
  IWeaponEquipment* weapon = held != nullptr ? held->WeaponComp() : nullptr;
  if (weapon == nullptr) return;
  // Added after the camera's and the muzzle's, so each shot's clip starts once its recoil and
  // hit-scan are done.
  weapon->Firing().AddListener({this, &AnimHandler_Player::OnEnterFiring});
  m_FiringWeapon.Hold(weapon);
  equipmentAnim = engine::Handle<engine::Animator>::From(weapon->WeaponAnim());

  const WeaponDataSO* data = held->WeaponData();
  if (animators != nullptr && animators->Controller() != nullptr && data != nullptr) {
    // An empty set name means the gun has no set of its own and passes quietly. A name that isn't
    // found is logged. In both cases the animator gets the shared controller with a null set and
    // plays the controller's own clips.
    const auto give = [&](engine::Animator* animator, const std::string& setName) {
      if (animator == nullptr) return;
      auto set = animators->Override(setName);
      if (set == nullptr && !setName.empty()) {
        engine::Log::Errorf("AnimHandler_Player: %s: no clip set \"%s\"; the shared clips play",
                            data->id.c_str(), setName.c_str());
      }
      animator->SetController(animators->Controller(), std::move(set));
    };
    give(HandAnim(), data->HandAnimOverrider());
    give(equipmentAnim.Get(), data->EquipmentAnimOverrider());
  }
  // Must follow the controller change, so that the draw starts on the controller and clips just
  // given.
  ResetAllAnimParam();
}

// The listener is removed only if the held gun can still be reached; the hold itself is released
// either way, so calling this with no gun registered is fine.
void AnimHandler_Player::UnregisterWeapon() {
  if (IWeaponEquipment* weapon = m_FiringWeapon.Get()) {
    weapon->Firing().RemoveListener({this, &AnimHandler_Player::OnEnterFiring});
  }
  m_FiringWeapon.Release();
}

void AnimHandler_Player::OnDestroy() {
  UnregisterWeapon();
}

// ItemIdx goes to the hands here, ahead of OnEnterUseItem, which raises UseItem on them and starts
// the item's own animator. A null item animator leaves only the hands to play.
void AnimHandler_Player::FetchItemAnimData(engine::Animator* itemAnimator, float itemAnimIdx) {
  itemAnim = engine::Handle<engine::Animator>::From(itemAnimator);
  if (engine::Animator* hand = HandAnim()) hand->SetFloat(ItemIdx_Hash, itemAnimIdx);
}

bool AnimHandler_Player::GetCurAnimClipProcessPassed(std::string_view stateName,
                                                     float threshold) const {
  const engine::Animator* hand = HandAnim();
  // With no first layer there is no state to read. Answering false makes a wait go on instead of
  // ending early.
  if (hand == nullptr || hand->layerCount() <= kLayer) return false;
  const engine::AnimatorStateInfo info = hand->GetCurrentAnimatorStateInfo(kLayer);
  return info.shortNameHash == engine::AnimatorNameHash(stateName) &&
         info.normalizedTime >= threshold;
}

// The 0 for any other state keeps a caller from taking the progress of the clip before: if Idle
// stands at 0.9 when Reload is asked for, the answer is 0.
float AnimHandler_Player::GetCurAnimClipProcess(std::string_view stateName) const {
  const engine::Animator* hand = HandAnim();
  if (hand == nullptr || hand->layerCount() <= kLayer) return 0.f;
  const engine::AnimatorStateInfo info = hand->GetCurrentAnimatorStateInfo(kLayer);
  return info.shortNameHash == engine::AnimatorNameHash(stateName) ? info.normalizedTime : 0.f;
}

// Works like GetCurAnimClipProcessPassed but takes a ready hash, so the transitions don't hash a
// name at each check. Both name and time must match: Equip at 0.98 isn't done, Equip at 0.99 is,
// and Idle at 0.99 doesn't count as Equip.
bool AnimHandler_Player::ClipFinished(int stateHash) const {
  const engine::Animator* hand = HandAnim();
  if (hand == nullptr || hand->layerCount() <= kLayer) return false;
  const engine::AnimatorStateInfo info = hand->GetCurrentAnimatorStateInfo(kLayer);
  return info.shortNameHash == stateHash && info.normalizedTime >= kClipFinished;
}

// Each animator is tested by itself, so the hands still move when there is no gun model, and the
// other way round.
template <typename F>
void AnimHandler_Player::ForBoth(F&& action) {
  if (engine::Animator* hand = HandAnim()) action(*hand);
  if (engine::Animator* gun = equipmentAnim.Get()) action(*gun);
}

void AnimHandler_Player::SetBoolBoth(int hash, bool value) {
  ForBoth([&](engine::Animator& animator) { animator.SetBool(hash, value); });
}

void AnimHandler_Player::SetFloatBoth(int hash, float value) {
  ForBoth([&](engine::Animator& animator) { animator.SetFloat(hash, value); });
}

// Starting at time 0 restarts the state even if it is already playing, which repeated shots rely
// on.
void AnimHandler_Player::PlayBoth(int stateHash) {
  ForBoth([&](engine::Animator& animator) { animator.Play(stateHash, kLayer, 0.f); });
}

// Leaves UseItem and ItemIdx alone; OnExitUseItem clears the first and FetchItemAnimData sets the
// second.
void AnimHandler_Player::ResetAllAnimParam() {
  PlayBoth(Equip_Hash);
  SetBoolBoth(Unequip_Hash, false);
  SetBoolBoth(Run_Hash, false);
  SetBoolBoth(Reload_Hash, false);
  SetFloatBoth(MagDry_Hash, 0.f);
  SetFloatBoth(Aim_Hash, 0.f);
}

// Without weapon data the fill point falls back to the time at which a clip counts as done, 0.99.
float AnimHandler_Player::reloadCompleteThres() const {
  PlayerEntity* player = const_cast<AnimHandler_Player*>(this)->Player();
  const WeaponDataSO* data = player != nullptr ? player->CurWeaponData() : nullptr;
  return data != nullptr ? data->ReloadCompleteThreshold() : kClipFinished;
}

float AnimHandler_Player::emptyReloadCompleteThres() const {
  PlayerEntity* player = const_cast<AnimHandler_Player*>(this)->Player();
  const WeaponDataSO* data = player != nullptr ? player->CurWeaponData() : nullptr;
  return data != nullptr ? data->EmptyReloadCompleteThreshold() : kClipFinished;
}

// Called by the gun for each shot. The restart sends the clip back to 0, so with a 0.5 s clip and
// a shot every 0.1 s it gets to about 0.2 and starts over; only after the last shot does it reach
// the 0.99 that OnFiringUpdate waits for.
void AnimHandler_Player::OnEnterFiring() {
  PlayBoth(Fire_Hash);
}

void AnimHandler_Player::OnFiringUpdate() {
  if (GetCurAnimClipProcessPassed("Fire", kClipFinished)) Player()->IsEquipmentFiring = false;
}

void AnimHandler_Player::OnEnterAim() {
  SetFloatBoth(Aim_Hash, 1.f);
}

void AnimHandler_Player::OnExitAim() {
  SetFloatBoth(Aim_Hash, 0.f);
}

// MagDry is set before Reload is raised, so the value that tells an empty magazine from a
// part-full one is there when the reload starts. Clearing isReloaded arms OnReloadUpdate for one
// fill.
void AnimHandler_Player::OnEnterReload() {
  SetFloatBoth(MagDry_Hash, Player()->IsCurWeaponMagDry() ? 1.f : 0.f);
  isReloaded = false;
  SetBoolBoth(Reload_Hash, true);
}

void AnimHandler_Player::OnReloadUpdate() {
  // One fill per reload: the clip stays past the threshold for its remaining updates, and each
  // would otherwise invoke ReloadComplete again.
  if (isReloaded) return;
  PlayerEntity* player = Player();
  const float progress = GetCurAnimClipProcess("Reload");
  // Read at each update until the fill, so it follows the magazine as it is now. With a threshold
  // of 0.6, progress 0.6 still waits and 0.61 fills.
  const float threshold =
      player->IsCurWeaponMagDry() ? emptyReloadCompleteThres() : reloadCompleteThres();
  if (!(progress > threshold)) return;
  player->ReloadComplete().Invoke();
  isReloaded = true;
}

void AnimHandler_Player::OnExitReload() {
  SetBoolBoth(Reload_Hash, false);
}

void AnimHandler_Player::OnEnterRun() {
  SetBoolBoth(Run_Hash, true);
}

void AnimHandler_Player::OnExitRun() {
  SetBoolBoth(Run_Hash, false);
}

void AnimHandler_Player::OnEnterUnequip() {
  SetBoolBoth(Unequip_Hash, true);
}

void AnimHandler_Player::OnExitUnquip() {
  SetBoolBoth(Unequip_Hash, false);
}

// The hands get there through a parameter, while the item's animator is put straight into its
// UseItem state from the start. The gun's animator isn't touched.
void AnimHandler_Player::OnEnterUseItem() {
  if (engine::Animator* hand = HandAnim()) hand->SetBool(UseItem_Hash, true);
  if (engine::Animator* item = itemAnim.Get()) item->Play(UseItem_Hash, kLayer, 0.f);
}

void AnimHandler_Player::OnExitUseItem() {
  if (engine::Animator* hand = HandAnim()) hand->SetBool(UseItem_Hash, false);
  // Restarts the draw from 0 on both animators, so EquipFinished, which the machine checks after
  // A5, measures a fresh clip.
  PlayBoth(Equip_Hash);
}

bool AnimHandler_Player::CurUnequipIs(UnequipOperationE operation) {
  const PlayerInventoryHandler* inventory = Player()->PlayerInventoryHandler();
  return inventory != nullptr && inventory->CurUnequipOps() == operation;
}

bool AnimHandler_Player::EquipFinished() {
  return ClipFinished(Equip_Hash);
}
bool AnimHandler_Player::ReloadFinished() {
  return ClipFinished(Reload_Hash);
}
// The clip test comes first, so the inventory is asked only once the holster clip has played out.
bool AnimHandler_Player::UnequipFinishedForSwap() {
  return ClipFinished(Unequip_Hash) && CurUnequipIs(UnequipOperationE::SwapGun);
}
bool AnimHandler_Player::UnequipFinishedForItem() {
  return ClipFinished(Unequip_Hash) && CurUnequipIs(UnequipOperationE::UseItem);
}
bool AnimHandler_Player::UseItemFinished() {
  return ClipFinished(UseItem_Hash);
}

}  // namespace game
