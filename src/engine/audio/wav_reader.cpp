#include "engine/audio/wav_reader.h"

#include <cstring>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/regular_file.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

float DecodeSample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::uint32_t raw = Le32(p);
    std::memcpy(&f, &raw, sizeof f);
    return f;
  }
  switch (bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.f) / 128.f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(Le16(p))) / 32768.f;
    case 24: {
      std::uint32_t raw = static_cast<std::uint32_t>(p[0]) << 8 |
                          static_cast<std::uint32_t>(p[1]) << 16 |
                          static_cast<std::uint32_t>(p[2]) << 24;
      return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(Le32(p))) / 2147483648.f;
  }
}

}  // namespace

std::shared_ptr<AudioClip> WavReader::Decode(std::span<const std::uint8_t> bytes,
                                             std::string_view name, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t frequency = 0;
  bool haveFormat = false;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* header = bytes.data() + pos;
    const std::uint32_t size = Le32(header + 4);
    const std::size_t available = bytes.size() - pos - 8;
    if (std::memcmp(header, "data", 4) == 0) {
      // Recorders that stream may leave a data size larger than the file; the samples that
      // are there still play.
      data = bytes.subspan(pos + 8, std::min<std::size_t>(size, available));
      haveData = true;
    } else if (size > available) {
      error = "chunk runs past the end of the file";
      return nullptr;
    } else if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16) {
        error = "format chunk is too short";
        return nullptr;
      }
      const std::uint8_t* f = header + 8;
      format = Le16(f);
      channels = Le16(f + 2);
      frequency = Le32(f + 4);
      blockAlign = Le16(f + 12);
      bits = Le16(f + 14);
      if (format == kFormatExtensible) {
        if (size < 40) {
          error = "extensible format chunk is too short";
          return nullptr;
        }
        format = Le16(f + 24);  // the sub-format GUID starts with the plain format code
      }
      haveFormat = true;
    }
    if (haveData && haveFormat) break;
    if (size > bytes.size()) break;
    pos += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are word aligned
  }
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  const bool isFloat = format == kFormatFloat;
  if (!(format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
      !(isFloat && bits == 32)) {
    error = "unsupported sample format " + std::to_string(format) + " with " +
            std::to_string(bits) + " bits";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = "only mono and stereo are supported (got " + std::to_string(channels) + " channels)";
    return nullptr;
  }
  const std::size_t sampleBytes = bits / 8u;
  if (blockAlign != sampleBytes * channels) {
    error = "block alignment " + std::to_string(blockAlign) + " does not match the format";
    return nullptr;
  }
  if (frequency == 0 || frequency > 192000) {
    error = "sample rate " + std::to_string(frequency) + " is out of range";
    return nullptr;
  }
  const std::size_t frames = data.size() / blockAlign;
  if (frames == 0) {
    error = "data chunk holds no whole sample frame";
    return nullptr;
  }
  // Low rates and 8-bit samples grow most on the way to float and to the device's format; the
  // cap keeps a long file within what a clip may cost in memory.
  if (frames > static_cast<std::size_t>(frequency) * kMaxSeconds) {
    error = "sound runs longer than " + std::to_string(kMaxSeconds / 60) + " minutes";
    return nullptr;
  }
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = DecodeSample(data.data() + i * sampleBytes, bits, isFloat);
  auto clip = AudioClip::FromFloat(name, channels, static_cast<int>(frequency), std::move(samples));
  if (clip == nullptr) error = "bad clip shape";
  return clip;
}

std::shared_ptr<AudioClip> WavReader::Load(const std::filesystem::path& path) {
  const std::string label = path.generic_string();
  std::string error;
  auto bytes = ReadRegularFile(path.string(), kMaxFileBytes, error);
  std::shared_ptr<AudioClip> clip;
  if (bytes) clip = Decode(*bytes, path.stem().string(), error);
  if (clip == nullptr) Log::Errorf("%s: %s", label.c_str(), error.c_str());
  return clip;
}

}  // namespace engine
