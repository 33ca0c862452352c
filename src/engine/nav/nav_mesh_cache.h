#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Why a cache file was (not) usable.
enum class NavCacheCheck : std::uint8_t {
  Ok,
  Missing,         // no file of that name
  TooShort,        // smaller than the header
  BadMagic,        // not a navmesh cache
  BadVersion,      // written by another cache format
  SizeMismatch,    // file size differs from header + payload size
  HashMismatch,    // baked from other content than asked for
  PayloadCorrupt,  // payload checksum does not match
  BadTile,         // the payload is no tile Detour can safely take
};

/// Text for logs: "size mismatch", "payload corrupt", ...
const char* ToString(NavCacheCheck check);

/// Baked navmeshes kept in the data folder, one file per content hash
/// (`navmesh-<16 hex digits>.bin`). A file is trusted only after its header checks out (magic,
/// format version, payload size against the file size, the content hash it was baked from,
/// and a checksum of the payload) and its payload passes CheckNavTile. Writes are crash-safe (temporary file, sync, rename).
class NavMeshCache {
 public:
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::size_t kHeaderBytes = 32;

  /// The file name for `contentHash`.
  static std::string FileName(std::uint64_t contentHash);

  /// The whole file image: header followed by `payload`.
  static std::string Encode(std::uint64_t contentHash, const std::vector<std::uint8_t>& payload);
  /// Checks the envelope of `file` against `contentHash`; on Ok fills `payload`. The payload
  /// itself is not looked at: Read checks the tile as well.
  static NavCacheCheck Decode(std::string_view file, std::uint64_t contentHash,
                              std::vector<std::uint8_t>& payload);

  /// Reads the cached payload for `contentHash`, which then holds a Detour tile whose counts
  /// and indices all check out. Missing files return Missing quietly; any other failure is logged
  /// once here, the payload is left empty, and the caller rebuilds.
  static NavCacheCheck Read(std::uint64_t contentHash, std::vector<std::uint8_t>& payload);
  /// Stores `payload` under `contentHash`, creating the data folder if needed. False (logged)
  /// when the write fails; a previous file is then left as it was.
  static bool Write(std::uint64_t contentHash, const std::vector<std::uint8_t>& payload);
};

}  // namespace engine
