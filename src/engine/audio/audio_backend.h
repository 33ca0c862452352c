#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip;

namespace detail {

/// Where the mixer's voices become sound. Voice indices are the mixer's; a start replaces
/// whatever the voice played before.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) = 0;
  virtual void SetGain(int voice, float left, float right) = 0;
  virtual void Stop(int voice) = 0;
  /// Once per output pass: frees device copies of clips nothing holds any more.
  virtual void Collect() = 0;
};

/// Opens the default device with `voices` channels through SDL2_mixer; null with `error` set
/// when there is no device.
std::unique_ptr<AudioBackend> OpenSdlAudioBackend(int voices, int frequency, std::string& error);

}  // namespace detail
}  // namespace engine
