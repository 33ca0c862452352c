#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound held in memory: interleaved float samples in [-1, 1], mono or stereo. Clips are
/// immutable once made and shared by the sources that play them, so a clip outlives every
/// voice still playing it.
class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 44100;  // samples per second per channel

  /// A clip of `channels` (1 or 2) interleaved float samples at `frequency` Hz. Samples outside
  /// [-1, 1] are clamped and non-finite ones become 0. Null (logged) for a bad channel count
  /// or frequency, or a sample count that is not a whole number of frames.
  static std::shared_ptr<AudioClip> FromFloat(std::string_view name, int channels, int frequency,
                                              std::vector<float> samples);
  /// The same from signed 16-bit samples.
  static std::shared_ptr<AudioClip> FromS16(std::string_view name, int channels, int frequency,
                                            std::span<const std::int16_t> samples);

  const std::string& name() const { return m_Name; }
  int channels() const { return m_Channels; }
  int frequency() const { return m_Frequency; }
  /// Sample frames (one sample per channel each).
  int samples() const { return static_cast<int>(m_Data.size()) / m_Channels; }
  /// Seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(m_Frequency); }
  /// Interleaved samples, samples() * channels() of them.
  std::span<const float> data() const { return m_Data; }
  /// Largest absolute sample value.
  float Peak() const;
  /// Root-mean-square level over the whole clip.
  float Rms() const;

 private:
  AudioClip(std::string_view name, int channels, int frequency, std::vector<float> samples);

  std::string m_Name;
  int m_Channels;
  int m_Frequency;
  std::vector<float> m_Data;
};

}  // namespace engine
