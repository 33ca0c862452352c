#pragma once

#include <string_view>

#include "engine/base/vector.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"
#include "game/resources/audio_types.h"

namespace engine {
class AudioMixerGroup;
}

namespace game {

/// Sound requests to the audio manager and the few sounds the player's sound handler plays.
struct AudioMessageHub {
  AudioMessageHub() = delete;

  static constexpr std::string_view kHubName = "AudioMessageHub";

  // (sound, world position)
  static inline constinit CustomEvent<AudioClipConfig, glm::vec3> EXFIL_HUB_MEMBER(
      PlayInsAudioAtPos);
  // Null while the audio manager is not loaded.
  static inline constinit CustomFunc<AudioGrpTypeE, engine::AudioMixerGroup*> EXFIL_HUB_MEMBER(
      RequestMatchAudioGrp);
  static inline constinit CustomEvent<glm::vec3> EXFIL_HUB_MEMBER(
      PlayAmmoDropAudio);  // where the casing landed
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(PlayCrackFoundBeep);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(PlayCrackedSfx);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(PlayMenuBGM);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(StopMenuBGM);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(PlayOpenCreditImpact);
};

}  // namespace game
