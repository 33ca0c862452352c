#pragma once

#include "engine/base/vector.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/resources/audio_types.h"

namespace engine {
class AudioMixerGroup;
}

namespace game {

/// Sound requests to the audio manager and the few sounds the player's sound handler plays.
struct AudioMessageHub {
  AudioMessageHub() = delete;

  // (sound, world position)
  static inline constinit CustomEvent<AudioClipConfig, glm::vec3> PlayInsAudioAtPos;
  // Null while the audio manager is not loaded.
  static inline constinit CustomFunc<AudioGrpTypeE, engine::AudioMixerGroup*> RequestMatchAudioGrp;
  static inline constinit CustomEvent<glm::vec3> PlayAmmoDropAudio;  // where the casing landed
  static inline constinit CustomEvent<> PlayCrackFoundBeep;
  static inline constinit CustomEvent<> PlayCrackedSfx;
  static inline constinit CustomEvent<> PlayMenuBGM;
  static inline constinit CustomEvent<> StopMenuBGM;
  static inline constinit CustomEvent<> PlayOpenCreditImpact;
};

}  // namespace game
