#pragma once

#include <cstdint>
#include <filesystem>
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

/// Baked navmeshes, one file per content hash (`navmesh-<16 hex digits>.bin`): shipped with the
/// game's data for its levels, and kept in the data folder for anything else. A file is trusted
/// only after its header checks out (magic, format version, payload size against the file
/// size, the content hash it was baked from, and a checksum of the payload) and its payload
/// passes CheckNavTile. Writes are crash-safe (temporary file, sync, rename).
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

  /// The folder of navmeshes shipped with the game, tried before the data folder. Nullopt
  /// (the default) is the game data's `navmesh/`; an empty path ships none.
  static void SetShippedFolder(std::optional<std::filesystem::path> folder);
  static std::filesystem::path ShippedFolder();

  /// Reads the payload for `contentHash`, which then holds a Detour tile whose counts and
  /// indices all check out: the shipped file when there is a good one, else the data folder's.
  /// Missing files return Missing quietly; any other failure is logged once here, the payload
  /// is left empty, and the caller rebuilds.
  static NavCacheCheck Read(std::uint64_t contentHash, std::vector<std::uint8_t>& payload);
  /// Stores `payload` under `contentHash`, creating the data folder if needed. False (logged)
  /// when the write fails; a previous file is then left as it was.
  static bool Write(std::uint64_t contentHash, const std::vector<std::uint8_t>& payload);
};

}  // namespace engine
