/*
 * Keeps baked navmesh tiles on disk, one file per content hash, and hands them back once their
 * contents check out. Encode puts a 32-byte header before the tile and Decode reads the same
 * fields back at fixed offsets, so the two must change together. Read tries the shipped folder and
 * then the data folder, passing what it finds through Accept, which decodes the file and then has
 * the tile inside checked. Write stores in the data folder alone. The shipped folder is
 * process-wide state, so an override has to be set before the first Read that should see it.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/assets/asset_catalog.h"
#include "engine/base/data_files.h"
#include "engine/base/data_folder.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/nav/nav_tile_check.h"

namespace engine {

namespace {

constexpr std::array<char, 4> kMagic = {'E', 'X', 'N', 'M'};

// Header layout, little-endian: magic[4] version:u32 payloadSize:u64 contentHash:u64
// payloadChecksum:u64.
void PutU32(std::string& out, std::uint32_t v) {
  // Shifting makes the byte order independent of the host: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    // The unsigned char step matters where char is signed: a byte of 0xff would otherwise widen to
    // all ones and overwrite the higher bytes.
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  return v;
}

std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
  // Encode and Decode must hash alike. Changing the function without raising kVersion makes
  // existing files fail as corrupt rather than as another version.
  return Fnv1a64(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::optional<std::filesystem::path> s_ShippedFolder;  // unset: the game data's navmesh/

// A shipped file lives outside the data folder, in the game's read-only data.
std::optional<std::string> ReadShipped(const std::filesystem::path& path) {
  std::string reason;
  return DataFiles::ReadText(path, reason);
}

// The envelope and then the tile inside it; a rejected file is logged with what happens
// instead (`otherwise`) and leaves the payload empty.
NavCacheCheck Accept(std::string_view file, std::uint64_t contentHash,
                     std::vector<std::uint8_t>& payload, const std::string& label,
                     const char* otherwise) {
  NavCacheCheck check = NavMeshCache::Decode(file, contentHash, payload);
  if (check == NavCacheCheck::Ok) {
    // A matching checksum shows that the bytes are the ones written, not that the counts and
    // indices in them are in range, so the tile is checked separately.
    if (const NavTileCheck tile = CheckNavTile(payload); tile != NavTileCheck::Ok) {
      Log::Warningf("NavMesh: %s holds a bad tile (%s); %s", label.c_str(), ToString(tile),
                    otherwise);
      payload.clear();
      return NavCacheCheck::BadTile;
    }
    return check;
  }
  Log::Warningf("NavMesh: %s unusable (%s); %s", label.c_str(), ToString(check), otherwise);
  payload.clear();
  return check;
}

}  // namespace

const char* ToString(NavCacheCheck check) {
  switch (check) {
    case NavCacheCheck::Ok:
      return "ok";
    case NavCacheCheck::Missing:
      return "missing";
    case NavCacheCheck::TooShort:
      return "shorter than its header";
    case NavCacheCheck::BadMagic:
      return "not a navmesh cache";
    case NavCacheCheck::BadVersion:
      return "other cache version";
    case NavCacheCheck::SizeMismatch:
      return "size mismatch";
    case NavCacheCheck::HashMismatch:
      return "content hash mismatch";
    case NavCacheCheck::PayloadCorrupt:
      return "payload corrupt";
    case NavCacheCheck::BadTile:
      return "bad tile";
  }
  return "unknown";
}

std::string NavMeshCache::FileName(std::uint64_t contentHash) {
  // The longest name is 8 + 16 + 4 characters plus the terminator, 29 bytes. Zero padding keeps
  // the width fixed: 0x2a gives navmesh-000000000000002a.bin.
  char name[40];
  std::snprintf(name, sizeof(name), "navmesh-%016" PRIx64 ".bin", contentHash);
  return name;
}

std::string NavMeshCache::Encode(std::uint64_t contentHash,
                                 const std::vector<std::uint8_t>& payload) {
  std::string out;
  out.reserve(kHeaderBytes + payload.size());
  out.append(kMagic.data(), kMagic.size());
  PutU32(out, kVersion);
  PutU64(out, payload.size());
  PutU64(out, contentHash);
  PutU64(out, Checksum(payload.data(), payload.size()));
  out.append(reinterpret_cast<const char*>(payload.data()), payload.size());
  return out;
}

NavCacheCheck NavMeshCache::Decode(std::string_view file, std::uint64_t contentHash,
                                   std::vector<std::uint8_t>& payload) {
  // This has to come first: the fields below are read without bounds checks up to byte 31, and the
  // size subtraction would wrap on a shorter file.
  if (file.size() < kHeaderBytes) return NavCacheCheck::TooShort;
  if (std::memcmp(file.data(), kMagic.data(), kMagic.size()) != 0) return NavCacheCheck::BadMagic;
  if (GetLe(file, 4, 4) != kVersion) return NavCacheCheck::BadVersion;
  const std::uint64_t payloadSize = GetLe(file, 8, 8);
  // Equality rejects trailing bytes as well as truncation: a 132-byte file must state a payload of
  // 100. It also keeps the checksum below within the file.
  if (payloadSize != file.size() - kHeaderBytes) return NavCacheCheck::SizeMismatch;
  if (GetLe(file, 16, 8) != contentHash) return NavCacheCheck::HashMismatch;
  const auto* body = reinterpret_cast<const unsigned char*>(file.data() + kHeaderBytes);
  if (GetLe(file, 24, 8) != Checksum(body, payloadSize)) return NavCacheCheck::PayloadCorrupt;
  payload.assign(body, body + payloadSize);
  return NavCacheCheck::Ok;
}

void NavMeshCache::SetShippedFolder(std::optional<std::filesystem::path> folder) {
  s_ShippedFolder = std::move(folder);
}

std::filesystem::path NavMeshCache::ShippedFolder() {
  // An override holding an empty path is returned as it is, which makes Read skip the shipped
  // folder.
  return s_ShippedFolder ? *s_ShippedFolder : AssetCatalog::DefaultDataFolder() / "navmesh";
}

NavCacheCheck NavMeshCache::Read(std::uint64_t contentHash, std::vector<std::uint8_t>& payload) {
  const std::string name = FileName(contentHash);
  payload.clear();
  if (const std::filesystem::path shipped = ShippedFolder(); !shipped.empty()) {
    if (std::optional<std::string> file = ReadShipped(shipped / name)) {
      const NavCacheCheck check =
          Accept(*file, contentHash, payload, "shipped navmesh " + (shipped / name).string(),
                 "trying the data folder's cache");
      // A rejected shipped file does not end the search, so the result then describes the data
      // folder's file.
      if (check == NavCacheCheck::Ok) return check;
    }
  }
  if (!DataFolder::Exists(name)) return NavCacheCheck::Missing;
  std::optional<std::string> file = DataFolder::ReadText(name);
  if (!file) return NavCacheCheck::Missing;
  return Accept(*file, contentHash, payload, "cache " + name, "rebuilding");
}

bool NavMeshCache::Write(std::uint64_t contentHash, const std::vector<std::uint8_t>& payload) {
  if (!DataFolder::EnsureExists()) return false;
  // WriteTextAtomic writes the bytes as given, so it serves binary images as well.
  return DataFolder::WriteTextAtomic(FileName(contentHash), Encode(contentHash, payload));
}

}  // namespace engine
