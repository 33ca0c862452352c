#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

/// Reads RIFF/WAVE sound files: PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or stereo,
/// plain or extensible headers. Chunk sizes are checked against the bytes really present, so a
/// truncated or hostile file is refused rather than read past its end; a file with no whole
/// sample frame or longer than kMaxSeconds is refused too.
class WavReader {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;  // larger files are refused
  static constexpr std::size_t kMaxSeconds = 10 * 60;         // longer sounds are refused

  /// The clip in `bytes`, named `name`; null with `error` set to the problem.
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes,
                                           std::string_view name, std::string& error);
  /// Reads and decodes a regular file of at most kMaxFileBytes; null with one error logged as
  /// `file: problem` (a folder, pipe or device is refused without being opened for reading).
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
};

}  // namespace engine
