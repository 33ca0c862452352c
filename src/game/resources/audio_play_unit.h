#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/resources/audio_types.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class PoolableObject;

/// A pooled sound unit: plays one clip once at a place, then gives itself back to its pool.
/// Units stay active in the pool, so their source is ready the moment one is handed out.
class AudioPlayUnit_Ins final : public engine::Component {
 public:
  AudioGrpTypeE audioGrpType = AudioGrpTypeE::SFX;
  engine::Handle<engine::AudioSource> audioSource;
  engine::Handle<PoolableObject> poComp;

  /// Plays `clip` at `config.Volume` from `position`; back in the pool after the clip's length
  /// of game time. A unit without a source, a clip or a free voice goes straight back. True when
  /// the mixer took the voice.
  bool PlayAudioAtPos(const std::shared_ptr<const engine::AudioClip>& clip,
                      const AudioClipConfig& config, const glm::vec3& position);
  void OnPlayEnd();

 protected:
  void Start() override;

 private:
  void RouteToGroup();
  bool m_Routed = false;
};

/// A fixed sound player of a scene, playing the clip set on its source. A Play asked for
/// before the clip is there starts it when SetClip brings one, unless Stop came in between.
class AudioPlayUnit_Constant final : public engine::Component {
 public:
  AudioGrpTypeE audioGrpType = AudioGrpTypeE::SFX;
  engine::Handle<engine::AudioSource> audioSource;

  void Play();
  void Stop();
  bool HasClip() const;
  void SetClip(const std::shared_ptr<const engine::AudioClip>& clip, float volume);

 protected:
  void Start() override;

 private:
  bool m_PlayRequested = false;
};

}  // namespace game
