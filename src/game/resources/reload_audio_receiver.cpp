/*
 * Turns "PlayInSeq" animation events into requests on the audio hub, using the event's integer as
 * the index of the clip to play.
 */
#include "game/resources/reload_audio_receiver.h"

#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"

namespace game {

void ReloadAudioReceiver::PlayInSeq(int idx) {
  if (idx < 0 || idx >= static_cast<int>(audioClipConfigList.size())) return;
  // Without a resolvable transform the sound comes from this object's own position.
  const engine::Transform* well = m_Transform.Get();
  AudioMessageHub::PlayInsAudioAtPos.Invoke(
      audioClipConfigList[static_cast<std::size_t>(idx)],
      well != nullptr ? well->position() : transform()->position());
}

void ReloadAudioReceiver::OnAnimationEvent(std::string_view functionName, int intParameter) {
  if (functionName == "PlayInSeq") PlayInSeq(intParameter);
}

}  // namespace game
