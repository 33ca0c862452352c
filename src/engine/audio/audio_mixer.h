#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;
class JsonValue;

namespace detail {
class AudioBackend;
}

/// A node of the mixer's group tree, named by its path from the root ("Master/SFX"). Its
/// volume is an attenuation in decibels; what reaches the output is the product of the linear
/// gains of the group and every ancestor. Groups live as long as their mixer.
class AudioMixerGroup {
 public:
  const std::string& name() const { return m_Name; }
  const std::string& path() const { return m_Path; }
  AudioMixerGroup* parent() const { return m_Parent; }
  /// This group's own attenuation, decibels.
  float volumeDb() const { return m_VolumeDb; }
  /// Linear gain of this group times its ancestors'.
  float EffectiveVolume() const;

 private:
  friend class AudioMixer;
  std::string m_Name;
  std::string m_Path;
  AudioMixerGroup* m_Parent = nullptr;
  float m_VolumeDb = 0.f;
};

/// Left and right output gains of one voice (linear).
struct StereoGain {
  float left = 0.f;
  float right = 0.f;
};

/// The engine's audio: the group tree with its exposed decibel parameters, and the voices that
/// AudioSources play. One mixer per engine (AudioMixer::Current()). Playback time advances with
/// the unscaled clock at the start of each tick, so sound keeps playing while the world is
/// frozen and a clip's end is seen at the same tick in every run, with or without a device.
/// Without an open device (headless) nothing is heard but every timing still runs; OpenDevice
/// sends the voices to SDL2_mixer. Main thread only.
class AudioMixer {
 public:
  static constexpr int kMaxVoices = 48;           // voices playing at once; more are refused
  static constexpr float kMinDb = -80.f;          // silence
  static constexpr float kMaxDb = 20.f;           // loudest boost a parameter may ask for
  static constexpr int kOutputFrequency = 44100;  // Hz

  explicit AudioMixer(Engine& engine);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// The mixer of the running engine, or nullptr.
  static AudioMixer* Current() { return s_Current; }

  /// 0 dB is 1; kMinDb and below is exactly 0 (silence), not a tiny gain.
  static float DbToLinear(float db);
  /// 0 gives kMinDb; results are clamped to [kMinDb, kMaxDb].
  static float LinearToDb(float linear);

  /// Builds groups and exposed parameters from `root`:
  /// `{"groups": ["Master", "Master/SFX"], "exposed": {"Volume_SFX": "Master/SFX"}}`.
  /// Problems are logged as `file: key: problem`; a bad entry is skipped. False when any was.
  bool Configure(const JsonValue& root);
  /// Configure from a file; false (logged) when it cannot be read.
  bool LoadConfig(const std::filesystem::path& path, std::string_view label);

  /// The group at `path`, creating it and any missing ancestors. Every path starts at the root
  /// "Master"; another first name, an empty name or a doubled '/' is refused (null, logged).
  AudioMixerGroup* AddGroup(std::string_view path);
  AudioMixerGroup* master() { return m_Groups.front().get(); }
  /// The group whose path is exactly `path`, or nullptr.
  AudioMixerGroup* FindGroup(std::string_view path) const;
  /// Appends every group whose path is `subPath` or ends in "/" + `subPath`, in creation
  /// order, and returns how many it appended.
  int FindMatchingGroups(std::string_view subPath, std::vector<AudioMixerGroup*>& out) const;
  int groupCount() const { return static_cast<int>(m_Groups.size()); }

  /// Names `group`'s volume `name` for SetFloat/GetFloat. False for an empty or taken name or
  /// a null group.
  bool ExposeParameter(std::string_view name, AudioMixerGroup* group);
  /// Sets an exposed volume in decibels, clamped to [kMinDb, kMaxDb]. False (nothing changes)
  /// for an unknown name or a non-finite value.
  bool SetFloat(std::string_view name, float db);
  /// False for an unknown name (`db` untouched).
  bool GetFloat(std::string_view name, float& db) const;

  /// Opens the default audio device through SDL2_mixer. False, with the reason logged, when
  /// there is none; the mixer then keeps running silently.
  bool OpenDevice();
  void CloseDevice();
  bool hasDevice() const { return m_Backend != nullptr; }

  /// Voices playing now (main clips and one-shots).
  int activeVoiceCount() const;
  /// The listener the mixer hears through: the most recently enabled live one, or nullptr.
  AudioListener* activeListener() const;
  /// What a voice of `source` at `volumeScale` sends to the left and right outputs now:
  /// source volume, group volumes, distance attenuation and pan from the active listener
  /// blended by the source's spatialBlend. Without a listener a 3-D source is heard as if at
  /// the listener.
  StereoGain ComputeGain(const AudioSource& source, float volumeScale) const;

  /// Advances every voice by `seconds` (the engine does this once per tick with the unscaled
  /// step); voices past their clip's end stop.
  void Advance(float seconds);
  /// Sends voice starts and gains to the device (the engine's present phase).
  void Output();

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct Voice {
    Handle<AudioSource> source;
    std::shared_ptr<const AudioClip> clip;
    double time = 0.0;  // seconds into the clip
    float volumeScale = 1.f;
    std::uint32_t generation = 0;
    bool active = false;
    bool main = false;     // the source's own clip (looping, time, isPlaying), not a one-shot
    bool started = false;  // handed to the device
  };
  struct Parameter {
    std::string name;
    AudioMixerGroup* group;
  };

  /// A voice index and generation, -1 when every voice is busy (logged once).
  int StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                 bool main);
  void StopVoice(int index);
  void StopVoicesOf(const AudioSource& source);
  const Voice* VoiceAt(int index, std::uint32_t generation) const;
  Voice* VoiceAt(int index, std::uint32_t generation);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  void ForgetSource(AudioSource& source);
  void AddSource(AudioSource& source);
  void ConfigureDefaults();

  static inline AudioMixer* s_Current = nullptr;

  Engine* m_Engine;
  int m_AdvanceHook = 0;
  int m_OutputHook = 0;
  std::vector<std::unique_ptr<AudioMixerGroup>> m_Groups;  // creation order; [0] is Master
  std::vector<Parameter> m_Parameters;
  std::array<Voice, kMaxVoices> m_Voices{};
  std::vector<Handle<AudioListener>> m_Listeners;  // enable order
  std::vector<Handle<AudioSource>> m_Sources;      // to detach them when the mixer goes
  std::unique_ptr<detail::AudioBackend> m_Backend;
  bool m_WarnedFull = false;
};

}  // namespace engine
