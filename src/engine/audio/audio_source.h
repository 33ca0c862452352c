#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/component.h"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioMixerGroup;

/// Plays clips from its object's position through a mixer group. Its own clip plays with
/// Play/Stop (looping, `time`, `isPlaying`); PlayOneShot layers extra clips that end on their
/// own. Times are unscaled seconds and advance at the start of each tick, so a clip of length L
/// reads as not playing at the first tick whose accumulated steps reach L. Disabling the
/// component or deactivating its object stops everything it plays.
class AudioSource final : public Component {
 public:
  float volume = 1.f;         // linear, [0, 1] used
  float pitch = 1.f;          // playback speed; scales how fast time runs (>= 0 used)
  bool loop = false;          // the source's own clip starts again at its end
  bool playOnAwake = false;   // Play each time the component becomes enabled
  float spatialBlend = 0.f;   // 0 = heard flat, 1 = fully placed in 3-D
  float minDistance = 1.f;    // metres within which the 3-D volume is full
  float maxDistance = 500.f;  // metres at and beyond which it is silent

  const std::shared_ptr<const AudioClip>& clip() const { return m_Clip; }
  /// Changing the clip stops the source's own clip if it was playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  /// Null routes straight to the output.
  AudioMixerGroup* outputAudioMixerGroup() const { return m_Group; }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group) { m_Group = group; }

  /// Starts the clip from the beginning (again, when it was playing). Without a clip, a mixer,
  /// an active object or a free voice nothing plays; the cause is logged once per source.
  void Play();
  /// Stops the source's own clip; one-shots carry on.
  void Stop();
  /// Plays `clip` once on top of whatever plays, at `volumeScale` times the source volume.
  /// Nothing happens (logged once) for a null clip or when no voice is free.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);

  /// The source's own clip is playing (one-shots do not count).
  bool isPlaying() const;
  /// Seconds into the source's own clip; 0 when it is not playing.
  float time() const;
  /// Moves the play position of the playing clip, clamped to [0, length]. The device keeps
  /// playing from where it was; only the timing follows.
  void SetTime(float seconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioMixer;

  void Warn(std::uint8_t cause, const char* text);
  bool Attach();

  std::shared_ptr<const AudioClip> m_Clip;
  AudioMixerGroup* m_Group = nullptr;  // owned by the mixer, which clears it when it goes
  AudioMixer* m_Mixer = nullptr;       // the mixer that knows this source
  int m_MainVoice = -1;
  std::uint32_t m_MainGeneration = 0;
  std::uint8_t m_Warned = 0;  // causes already logged
};

}  // namespace engine
