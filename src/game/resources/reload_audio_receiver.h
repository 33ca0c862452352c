#pragma once

#include <vector>

#include "engine/anim/animation_event_receiver.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/resources/audio_types.h"

namespace engine {
class Transform;
}

namespace game {

/// Plays the reload's sounds (magazine out, magazine in, bolt) at the moments the gun's reload
/// clips mark with "PlayInSeq" events, from the magazine well.
class ReloadAudioReceiver final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  std::vector<AudioClipConfig> audioClipConfigList;
  engine::Handle<engine::Transform> m_Transform;

  /// An index outside the list plays nothing.
  void PlayInSeq(int idx);

  void OnAnimationEvent(std::string_view functionName, int intParameter) override;
};

}  // namespace game
