/*
 * Makes validated in-memory clips and measures their level. Both factory functions check the shape
 * first and then go through the private constructor, which cleans the samples, so Peak and Rms can
 * rely on finite values in [-1, 1].
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr int kMaxFrequency = 192000;  // Hz; anything above is a corrupt header

// The channel check must come first, since it keeps the remainder below from dividing by zero.
// Seven samples in stereo leave a remainder of 1 and are refused; zero samples pass, so an empty
// clip is valid.
bool ValidShape(std::string_view name, int channels, int frequency, std::size_t count) {
  if (channels != 1 && channels != 2) {
    Log::Errorf("audio clip %.*s: channels: must be 1 or 2 (got %d)", static_cast<int>(name.size()),
                name.data(), channels);
    return false;
  }
  if (frequency <= 0 || frequency > kMaxFrequency) {
    Log::Errorf("audio clip %.*s: frequency: must be in (0, %d] (got %d)",
                static_cast<int>(name.size()), name.data(), kMaxFrequency, frequency);
    return false;
  }
  if (count % static_cast<std::size_t>(channels) != 0) {
    Log::Errorf("audio clip %.*s: samples: %zu is not a whole number of %d-channel frames",
                static_cast<int>(name.size()), name.data(), count, channels);
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string_view name, int channels, int frequency, std::vector<float> samples)
    : m_Name(name), m_Channels(channels), m_Frequency(frequency), m_Data(std::move(samples)) {
  // Finiteness is tested before clamping because a NaN would pass through clamp unchanged.
  // Infinities become silence, not full scale.
  for (float& s : m_Data) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string_view name, int channels, int frequency,
                                                std::vector<float> samples) {
  if (!ValidShape(name, channels, frequency, samples.size())) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(name, channels, frequency, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromS16(std::string_view name, int channels, int frequency,
                                              std::span<const std::int16_t> samples) {
  if (!ValidShape(name, channels, frequency, samples.size())) return nullptr;
  std::vector<float> data(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1, while 32767 lands just below 1.
  for (std::size_t i = 0; i < samples.size(); ++i)
    data[i] = static_cast<float>(samples[i]) / 32768.f;
  return std::shared_ptr<AudioClip>(new AudioClip(name, channels, frequency, std::move(data)));
}

float AudioClip::Peak() const {
  float peak = 0.f;
  for (float s : m_Data) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Averages the samples of both channels together: {1, 0} gives sqrt(1 / 2), about 0.707. The sum
// is kept in double so that long clips lose little precision, and the early return avoids 0 / 0
// for an empty clip.
float AudioClip::Rms() const {
  if (m_Data.empty()) return 0.f;
  double sum = 0.0;
  for (float s : m_Data) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(m_Data.size())));
}

}  // namespace engine
