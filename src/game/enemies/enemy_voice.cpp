/*
 * Hooks the brain's Chase state so that entering it plays the enemy's voice clip at its mouth.
 */
#include "game/enemies/enemy_voice.h"

#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/enemies/enemy_entity.h"

namespace game {

void EnemyVoice::OnEntityStart() {
  if (EnemyEntity* enemy = Enemy()) {
    enemy->BrainFsm().OperateStateCallBack(EnemyBrainState::Chase,
                                           CoreFrame::FSM_Tamu::CallBackOps::AddEnterCallback,
                                           {this, &EnemyVoice::CallOut});
  }
}

void EnemyVoice::CallOut() {
  if (voice.AudioClipAssetRef.IsEmpty()) return;  // a kind without a voice is silent
  // The offset is added along world axes, so the sound stays above the feet whichever way the
  // enemy is turned.
  AudioMessageHub::PlayInsAudioAtPos.Invoke(voice, transform()->position() + mouthHeight);
}

}  // namespace game
