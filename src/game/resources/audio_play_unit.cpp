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
  Invoke(kPlayEnd, clip->length(), [this] { OnPlayEnd(); });
  return source->isPlaying();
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
  if (engine::AudioSource* source = audioSource.Get()) source->Play();
}

void AudioPlayUnit_Constant::Stop() {
  if (engine::AudioSource* source = audioSource.Get()) source->Stop();
}

}  // namespace game
