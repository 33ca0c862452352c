/*
 * Lets a scene object play clips through voices owned by the mixer. The source attaches to the
 * current mixer on waking or on first play, and refers to its main voice by index and generation,
 * so every query asks VoiceAt whether that voice is still its own. One-shots are started without
 * keeping a reference; they end by themselves or with the component.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Each cause is a separate bit, so m_Warned can remember them independently.
enum Cause : std::uint8_t {
  kNoClip = 1,
  kNoMixer = 2,
  kInactive = 4,
  kNullOneShot = 8,
};

}  // namespace

void AudioSource::Awake() {
  Attach();
}

bool AudioSource::Attach() {
  // A source made before the engine's mixer finds it when it first plays.
  if (m_Mixer == nullptr && !isDestroyRequested()) {
    m_Mixer = AudioMixer::Current();
    if (m_Mixer != nullptr) m_Mixer->AddSource(*this);
  }
  return m_Mixer != nullptr;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Ends one-shots too, unlike Stop, which ends only the main voice.
  if (m_Mixer != nullptr) m_Mixer->StopVoicesOf(*this);
  m_MainVoice = -1;
}

void AudioSource::OnDestroy() {
  if (m_Mixer != nullptr) m_Mixer->ForgetSource(*this);
  m_Mixer = nullptr;
  m_MainVoice = -1;
}

void AudioSource::Warn(std::uint8_t cause, const char* text) {
  if ((m_Warned & cause) != 0) return;
  m_Warned |= cause;
  Log::Warningf("AudioSource on \"%s\": %s", gameObject()->name().c_str(), text);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == m_Clip) return;
  // Must come before the swap, so the old clip's voice does not go on as the main voice of the new
  // clip.
  Stop();
  m_Clip = std::move(clip);
}

void AudioSource::Play() {
  if (!Attach()) return Warn(kNoMixer, "no audio mixer; nothing plays");
  if (!isActiveAndEnabled()) return Warn(kInactive, "cannot play while inactive");
  if (m_Clip == nullptr) return Warn(kNoClip, "Play without a clip");
  // Freeing the old voice first lets a restart succeed even when all voices are busy.
  Stop();
  m_MainVoice = m_Mixer->StartVoice(*this, m_Clip, 1.f, true);
  if (m_MainVoice >= 0) m_MainGeneration = m_Mixer->m_Voices[m_MainVoice].generation;
}

void AudioSource::Stop() {
  // The check keeps a stale index from stopping a voice that now belongs to another source.
  if (m_Mixer != nullptr && m_Mixer->VoiceAt(m_MainVoice, m_MainGeneration) != nullptr)
    m_Mixer->StopVoice(m_MainVoice);
  m_MainVoice = -1;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!Attach()) return Warn(kNoMixer, "no audio mixer; nothing plays");
  if (!isActiveAndEnabled()) return Warn(kInactive, "cannot play while inactive");
  if (clip == nullptr) return Warn(kNullOneShot, "PlayOneShot without a clip");
  m_Mixer->StartVoice(*this, std::move(clip), volumeScale, false);
}

bool AudioSource::isPlaying() const {
  return m_Mixer != nullptr && m_Mixer->VoiceAt(m_MainVoice, m_MainGeneration) != nullptr;
}

float AudioSource::time() const {
  if (m_Mixer == nullptr) return 0.f;
  const auto* voice = m_Mixer->VoiceAt(m_MainVoice, m_MainGeneration);
  return voice != nullptr ? static_cast<float>(voice->time) : 0.f;
}

void AudioSource::SetTime(float seconds) {
  if (m_Mixer == nullptr) return;
  auto* voice = m_Mixer->VoiceAt(m_MainVoice, m_MainGeneration);
  // NaN is refused because std::clamp would pass it on into the voice's time.
  if (voice == nullptr || std::isnan(seconds)) return;
  voice->time =
      std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(voice->clip->length()));
}

}  // namespace engine
