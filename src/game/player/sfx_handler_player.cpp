/*
 * Plays the player's sounds in answer to events from the movement and equipment machines, the
 * sight picker and the message hubs. OnEntityStart adds the listeners and keeps handles to their
 * owners, which OnDestroy uses to remove them from those still alive. Most callbacks pass one
 * clip, or a random one from a list, to Play, which sends it through the audio hub. The crack beep
 * has its own play unit instead.
 */
#include "game/player/sfx_handler_player.h"

#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/player/player_entity.h"
#include "game/player/player_movement_state_system.h"
#include "game/player/sight_pick_handler_player.h"
#include "game/resources/audio_play_unit.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;

// Each source is checked on its own, so a player without a movement system or sight picker still
// gets the other sounds. The hub events are heard even without a player.
void SFXHandler_Player::OnEntityStart() {
  RegisterFSM();
  if (PlayerEntity* player = Player()) {
    if (PlayerMovementStateSystem* movement = player->MovementSystem()) {
      movement->StepSideCb().AddListener({this, &SFXHandler_Player::PlayFootStepSfx});
      movement->CrouchStateSwapCb.AddListener({this, &SFXHandler_Player::PlayStateSwapSfx});
      movement->FallExitCb.AddListener({this, &SFXHandler_Player::PlayFallStepSfx});
      m_HookedMovement = engine::Handle<PlayerMovementStateSystem>::From(movement);
    }
    if (SightPickHandler_Player* sight = player->SightPickHandler()) {
      ListenToPicks(*sight, sight->OnItemPickedCb, sight->OnGunPickedCb);
    }
  }
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnPlayerKillHostile,
                         {this, &SFXHandler_Player::PlayOnKillSfx});
  m_Subscriptions.Listen(AudioMessageHub::PlayCrackFoundBeep,
                         {this, &SFXHandler_Player::PlayCrackFoundBeep});
  m_Subscriptions.Listen(AudioMessageHub::PlayCrackedSfx,
                         {this, &SFXHandler_Player::PlayOnCrackedSfx});
}

void SFXHandler_Player::RegisterFSM() {
  PlayerEntity* player = Player();
  // m_HookedPlayer then stays empty, and Unhook leaves the equipment machine alone.
  if (player == nullptr) return;
  auto& fsm = player->EquipmentStateFsm();
  fsm.OperateStateCallBack(HandEquipState::UnEquip, CallBackOps::AddEnterCallback,
                           {this, &SFXHandler_Player::PlayUnquipGunSfx});
  fsm.OperateStateCallBack(HandEquipState::Equip, CallBackOps::AddEnterCallback,
                           {this, &SFXHandler_Player::PlayEquipGunSfx});
  m_HookedPlayer = engine::Handle<PlayerEntity>::From(player);
}

// Remembers one owner at a time, as a further call overwrites the three fields. Both events must
// live as long as `owner`, because only its handle tells whether the stored pointers may still be
// used.
void SFXHandler_Player::ListenToPicks(engine::Component& owner, CustomEvent<>& itemPicked,
                                      CustomEvent<>& gunPicked) {
  itemPicked.AddListener({this, &SFXHandler_Player::PlayPickItemSfx});
  gunPicked.AddListener({this, &SFXHandler_Player::PlayPickGunSfx});
  m_PickOwner = owner.handle();
  m_ItemPicked = &itemPicked;
  m_GunPicked = &gunPicked;
}

void SFXHandler_Player::OnDestroy() {
  m_Subscriptions.Clear();
  Unhook();
}

// Each removal must name the same event and method as the matching add in OnEntityStart,
// RegisterFSM or ListenToPicks, so change them together.
void SFXHandler_Player::Unhook() {
  if (PlayerMovementStateSystem* movement = m_HookedMovement.Get()) {
    movement->StepSideCb().RemoveListener({this, &SFXHandler_Player::PlayFootStepSfx});
    movement->CrouchStateSwapCb.RemoveListener({this, &SFXHandler_Player::PlayStateSwapSfx});
    movement->FallExitCb.RemoveListener({this, &SFXHandler_Player::PlayFallStepSfx});
  }
  if (PlayerEntity* player = m_HookedPlayer.Get()) {
    auto& fsm = player->EquipmentStateFsm();
    fsm.OperateStateCallBack(HandEquipState::UnEquip, CallBackOps::RemoveEnterCallback,
                             {this, &SFXHandler_Player::PlayUnquipGunSfx});
    fsm.OperateStateCallBack(HandEquipState::Equip, CallBackOps::RemoveEnterCallback,
                             {this, &SFXHandler_Player::PlayEquipGunSfx});
  }
  // The raw event pointers may be followed only after this check, since they could dangle once the
  // owner is gone.
  if (m_PickOwner.Get() != nullptr) {
    m_ItemPicked->RemoveListener({this, &SFXHandler_Player::PlayPickItemSfx});
    m_GunPicked->RemoveListener({this, &SFXHandler_Player::PlayPickGunSfx});
  }
  // With the handles empty, a further Unhook does nothing.
  m_HookedMovement.Reset();
  m_HookedPlayer.Reset();
  m_PickOwner.Reset();
}

// The position is read when the sound starts, so each one comes from where the feet are at that
// moment. Without a foot node, this component's own position is used.
void SFXHandler_Player::Play(const AudioClipConfig& clip) {
  const engine::Transform* foot = footRoot.Get();
  AudioMessageHub::PlayInsAudioAtPos.Invoke(
      clip, foot != nullptr ? foot->position() : transform()->position());
}

void SFXHandler_Player::PlayRandom(const std::vector<AudioClipConfig>& list) {
  if (list.empty()) return;
  // The upper bound has to be exclusive for the index to be valid: with 4 clips the pick runs from
  // 0 to 3. The empty list was ruled out above, as it has nothing to pick.
  const int pick = m_PickRng.Range(0, static_cast<int>(list.size()));
  Play(list[static_cast<std::size_t>(pick)]);
}

// The parameter is there only to fit the step event's signature.
void SFXHandler_Player::PlayFootStepSfx(float) {
  PlayRandom(walkFootstepSFXList);
}
void SFXHandler_Player::PlayStateSwapSfx() {
  Play(swapStateSfx);
}
void SFXHandler_Player::PlayFallStepSfx() {
  Play(fallStepSfx);
}
void SFXHandler_Player::PlayPickItemSfx() {
  Play(pickItemSfx);
}
void SFXHandler_Player::PlayPickGunSfx() {
  Play(pickGunSfx);
}
void SFXHandler_Player::PlayEquipGunSfx() {
  Play(equipGunSfx);
}
void SFXHandler_Player::PlayUnquipGunSfx() {
  Play(unequipGunSfx);
}
void SFXHandler_Player::PlayHurtSfx() {
  PlayRandom(hurtSFXList);
}
void SFXHandler_Player::PlayOnKillSfx() {
  PlayRandom(OnKillSFXList);
}
void SFXHandler_Player::PlayOnCrackedSfx() {
  Play(crackedSfx);
}
void SFXHandler_Player::PlayCrackFoundBeep() {
  // If the play unit was not set or no longer exists, the beep is skipped silently.
  if (AudioPlayUnit_Constant* beep = crackBeepAudioPlayUnit.Get()) beep->Play();
}

}  // namespace game
