/*
 * Turns the bytes of a RIFF/WAVE file into a clip of float samples. Decode checks the signature,
 * finds the format and data chunks, and rejects unsupported shapes before it divides by the block
 * size or allocates room for the samples; then each sample is converted by itself. The helpers
 * hand problems back as text, with an empty string for success, and Load adds reading the file and
 * logging whichever step failed.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/base/regular_file.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so host byte order and alignment don't matter: 44 AC 00 00 gives 44100. The
// casts keep a high top byte from shifting into the sign bit of an int.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Expects a bit depth that CheckFormat accepted. Integer samples are scaled to the range -1 to 1;
// floats pass through unclamped.
float DecodeSample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::uint32_t raw = Le32(p);
    std::memcpy(&f, &raw, sizeof f);
    return f;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 about 0.992.
      return (static_cast<float>(p[0]) - 128.f) / 128.f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(Le16(p))) / 32768.f;
    case 24: {
      // The three bytes go to the top of the word so that the sample's sign bit becomes bit 31: 00
      // 00 C0 gives 0xC0000000, which ends up as -0.5.
      std::uint32_t raw = static_cast<std::uint32_t>(p[0]) << 8 |
                          static_cast<std::uint32_t>(p[1]) << 16 |
                          static_cast<std::uint32_t>(p[2]) << 24;
      return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(Le32(p))) / 2147483648.f;
  }
}

struct WavFormat {
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t frequency = 0;
};

// The fields of a format chunk of `size` bytes at `f`; "" or the problem.
std::string ReadFormat(const std::uint8_t* f, std::uint32_t size, WavFormat& out) {
  if (size < 16) return "format chunk is too short";
  out.format = Le16(f);
  out.channels = Le16(f + 2);
  out.frequency = Le32(f + 4);
  out.blockAlign = Le16(f + 12);
  out.bits = Le16(f + 14);
  if (out.format == kFormatExtensible) {
    if (size < 40) return "extensible format chunk is too short";
    out.format = Le16(f + 24);  // the sub-format GUID starts with the plain format code
  }
  return {};
}

// Walks the chunks after the RIFF header to the format and the samples; "" or the problem.
std::string FindChunks(std::span<const std::uint8_t> bytes, WavFormat& format,
                       std::span<const std::uint8_t>& data) {
  bool haveFormat = false, haveData = false;
  // Skips "RIFF", the size field, which isn't used, and "WAVE".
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
      return "chunk runs past the end of the file";
    } else if (std::memcmp(header, "fmt ", 4) == 0) {
      if (std::string error = ReadFormat(header + 8, size, format); !error.empty()) return error;
      haveFormat = true;
    }
    // The two chunks may come in either order, and whatever follows them is not looked at.
    if (haveData && haveFormat) break;
    // Reached with an oversized data chunk ahead of any format chunk; stopping keeps pos from
    // overflowing where size_t is 32 bits.
    if (size > bytes.size()) break;
    // A 5-byte chunk advances pos by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are word aligned
  }
  if (!haveFormat) return "no format chunk";
  if (!haveData) return "no data chunk";
  return {};
}

// "" when the samples are of a shape this reader decodes, else the problem.
std::string CheckFormat(const WavFormat& f) {
  const bool isPcm =
      f.format == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!isPcm && !(f.format == kFormatFloat && f.bits == 32))
    return "unsupported sample format " + std::to_string(f.format) + " with " +
           std::to_string(f.bits) + " bits";
  if (f.channels != 1 && f.channels != 2)
    return "only mono and stereo are supported (got " + std::to_string(f.channels) + " channels)";
  // 16-bit stereo must give 2 * 2 = 4. With bits and channels already checked the product is never
  // 0, so Decode can divide by it.
  if (f.blockAlign != f.bits / 8u * f.channels)
    return "block alignment " + std::to_string(f.blockAlign) + " does not match the format";
  if (f.frequency == 0 || f.frequency > 192000)
    return "sample rate " + std::to_string(f.frequency) + " is out of range";
  return {};
}

}  // namespace

std::shared_ptr<AudioClip> WavReader::Decode(std::span<const std::uint8_t> bytes,
                                             std::string_view name, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  WavFormat f;
  std::span<const std::uint8_t> data;
  if (error = FindChunks(bytes, f, data); !error.empty()) return nullptr;
  if (error = CheckFormat(f); !error.empty()) return nullptr;
  // Rounds down, so a partial frame at the end is dropped: 10 bytes of 4-byte frames make 2.
  const std::size_t frames = data.size() / f.blockAlign;
  if (frames == 0) {
    error = "data chunk holds no whole sample frame";
    return nullptr;
  }
  // Low rates and 8-bit samples grow most on the way to float and to the device's format; the
  // cap keeps a long file within what a clip may cost in memory.
  if (frames > static_cast<std::size_t>(f.frequency) * kMaxSeconds) {
    error = "sound runs longer than " + std::to_string(kMaxSeconds / 60) + " minutes";
    return nullptr;
  }
  const std::size_t sampleBytes = f.bits / 8u;
  const bool isFloat = f.format == kFormatFloat;
  // Channels stay interleaved, so sample i sits at byte i * sampleBytes whatever the channel
  // count.
  std::vector<float> samples(frames * f.channels);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = DecodeSample(data.data() + i * sampleBytes, f.bits, isFloat);
  auto clip =
      AudioClip::FromFloat(name, f.channels, static_cast<int>(f.frequency), std::move(samples));
  if (clip == nullptr) error = "bad clip shape";
  return clip;
}

std::shared_ptr<AudioClip> WavReader::Load(const std::filesystem::path& path) {
  const std::string label = path.generic_string();
  std::string error;
  auto bytes = DataFiles::Read(path, error, kMaxFileBytes);
  std::shared_ptr<AudioClip> clip;
  // If reading failed, clip stays null and error is left as Read set it, so both kinds of failure
  // share the one log line. A file "sounds/hit.wav" gives a clip named "hit".
  if (bytes) clip = Decode(*bytes, path.stem().string(), error);
  if (clip == nullptr) Log::Errorf("%s: %s", label.c_str(), error.c_str());
  return clip;
}

}  // namespace engine
