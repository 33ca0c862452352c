/*
 * Keeps the listener registered with the current mixer while it is enabled; without a mixer both
 * calls do nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

void AudioListener::OnEnable() {
  if (AudioMixer* mixer = AudioMixer::Current()) mixer->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioMixer* mixer = AudioMixer::Current()) mixer->RemoveListener(*this);
}

}  // namespace engine
