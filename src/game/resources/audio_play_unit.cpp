#include "game/resources/audio_play_unit.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/resources/poolable_object.h"

namespace game {
namespace {

constexpr std::string_view kPlayEnd = "OnPlayEnd";

void Route(engine::AudioSource* source, AudioGrpTypeE group) {
  if (source == nullptr) return;
  // With no audio manager loaded the query answers null, and the source plays straight out.
  source->SetOutputAudioMixerGroup(AudioMessageHub::RequestMatchAudioGrp.Invoke(group));
}

}  // namespace

void AudioPlayUnit_Ins::Start() {
  RouteToGroup();
}

void AudioPlayUnit_Ins::RouteToGroup() {
  if (m_Routed) return;
  Route(audioSource.Get(), audioGrpType);
  m_Routed = true;
}

bool AudioPlayUnit_Ins::PlayAudioAtPos(const std::shared_ptr<const engine::AudioClip>& clip,
                                       const AudioClipConfig& config, const glm::vec3& position) {
  engine::AudioSource* source = audioSource.Get();
  if (source == nullptr || clip == nullptr) {
    OnPlayEnd();
    return false;
  }
  // A unit handed out before its first frame still reaches its group.
  RouteToGroup();
  source->SetClip(clip);
  source->volume = config.Volume;
  transform()->SetPosition(position);
  source->Play();
  if (!source->isPlaying()) {
    // Every voice is busy: back at once, so a burst of sounds cannot drain the pool into
    // units that wait out a clip nobody hears.
    OnPlayEnd();
    return false;
  }
  Invoke(kPlayEnd, clip->length(), [this] { OnPlayEnd(); });
  return true;
}

void AudioPlayUnit_Ins::OnPlayEnd() {
  if (engine::AudioSource* source = audioSource.Get()) {
    source->Stop();
    source->SetClip(nullptr);
  }
  if (PoolableObject* po = poComp.Get()) po->InitiativeReturn();
}

void AudioPlayUnit_Constant::Start() {
  Route(audioSource.Get(), audioGrpType);
}

void AudioPlayUnit_Constant::Play() {
  m_PlayRequested = true;
  engine::AudioSource* source = audioSource.Get();
  if (source == nullptr || source->clip() == nullptr) return;
  // Before its first frame, too: the menu music is asked for as the boot scene starts.
  Route(source, audioGrpType);
  source->Play();
}

void AudioPlayUnit_Constant::Stop() {
  m_PlayRequested = false;
  if (engine::AudioSource* source = audioSource.Get()) source->Stop();
}

bool AudioPlayUnit_Constant::HasClip() const {
  const engine::AudioSource* source = audioSource.Get();
  return source != nullptr && source->clip() != nullptr;
}

void AudioPlayUnit_Constant::SetClip(const std::shared_ptr<const engine::AudioClip>& clip,
                                     float volume) {
  engine::AudioSource* source = audioSource.Get();
  if (source == nullptr) return;
  source->SetClip(clip);
  source->volume = volume;
  if (m_PlayRequested) Play();
}

}  // namespace game
