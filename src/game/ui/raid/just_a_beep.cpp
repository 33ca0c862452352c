/*
 * Turns an animation event named "PlayBeep" into one message on the audio hub, ignoring other
 * names.
 */
#include "game/ui/raid/just_a_beep.h"

#include "game/core/hubs/audio_message_hub.h"

namespace game {

void JustABeep::PlayBeep() {
  AudioMessageHub::PlayCrackFoundBeep.Invoke();
}

void JustABeep::OnAnimationEvent(std::string_view functionName, int) {
  if (functionName == "PlayBeep") PlayBeep();
}

}  // namespace game
