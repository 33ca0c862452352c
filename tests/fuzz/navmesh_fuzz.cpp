#include <cstring>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_tile_check.h"
#include "fuzz_support.h"

namespace {

// A tile the check accepts must be one Detour can load and query without reading past it.
void LoadAndQuery(const std::vector<std::uint8_t>& tile) {
  auto* bytes = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
  std::memcpy(bytes, tile.data(), tile.size());
  dtNavMesh* mesh = dtAllocNavMesh();
  if (dtStatusFailed(mesh->init(bytes, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
    dtFree(bytes);
    dtFreeNavMesh(mesh);
    return;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (dtStatusSucceed(query->init(mesh, 256))) {
    const dtMeshTile* loaded = static_cast<const dtNavMesh*>(mesh)->getTile(0);
    const dtMeshHeader* header = loaded != nullptr ? loaded->header : nullptr;
    if (header != nullptr) {
      const float* lo = header->bmin;
      const float* hi = header->bmax;
      const float from[3] = {lo[0], lo[1], lo[2]};
      const float to[3] = {hi[0], hi[1], hi[2]};
      const float extents[3] = {hi[0] - lo[0] + 1.f, hi[1] - lo[1] + 1.f, hi[2] - lo[2] + 1.f};
      dtQueryFilter filter;
      dtPolyRef start = 0, end = 0;
      float startAt[3], endAt[3];
      query->findNearestPoly(from, extents, &filter, &start, startAt);
      query->findNearestPoly(to, extents, &filter, &end, endAt);
      if (start != 0 && end != 0) {
        dtPolyRef path[64];
        int count = 0;
        query->findPath(start, end, startAt, endAt, &filter, path, &count, 64);
        float straight[64 * 3];
        int corners = 0;
        if (count > 0) {
          query->findStraightPath(startAt, endAt, path, count, straight, nullptr, nullptr,
                                  &corners, 64);
        }
      }
    }
  }
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

}  // namespace

// Navmesh cache files: the envelope (magic, version, sizes, hash, checksum) is checked first;
// the payload inside is a Detour tile, checked before Detour sees it. Input that does not start
// like a cache file is taken as a payload directly, since a forged checksum costs an attacker
// nothing but would stop the fuzzer at the envelope.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view file = fuzz::Text(data, size);
  std::vector<std::uint8_t> payload;
  if (file.substr(0, 4) == "EXNM") {
    std::uint64_t hash = 0;
    if (size >= 24) std::memcpy(&hash, data + 16, sizeof hash);
    if (engine::NavMeshCache::Decode(file, hash, payload) != engine::NavCacheCheck::Ok) return 0;
  } else {
    payload.assign(data, data + size);
  }
  if (engine::CheckNavTile(payload) == engine::NavTileCheck::Ok) LoadAndQuery(payload);
  return 0;
}
