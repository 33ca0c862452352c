#pragma once

#include <cstdint>
#include <span>

namespace engine {

/// What is wrong with a Detour tile image, if anything.
enum class NavTileCheck : std::uint8_t {
  Ok,
  TooShort,        // smaller than the tile header
  BadMagic,        // not a Detour tile
  BadVersion,      // another Detour tile format
  BadCount,        // a negative count, or one the tile cannot use
  SizeMismatch,    // the header's counts describe more or fewer bytes than there are
  BadBounds,       // bounds non-finite, empty or beyond any level, or a vertex far outside them
  BadPolygon,      // a polygon names a vertex, neighbour or detail mesh that is not there
  BadDetailMesh,   // a detail mesh reaches past the detail vertices or triangles
  BadBvTree,       // a bounding-volume node names a polygon or node that is not there
  BadOffMeshLink,  // an off-mesh connection names a polygon outside the off-mesh range
};

/// Text for logs: "size mismatch", "polygon out of range", ...
const char* ToString(NavTileCheck check);

/// Checks a single-tile Detour navmesh image before Detour sees it. Detour trusts a tile's
/// header counts and indices completely, so a file whose checksum was made to match but whose
/// contents disagree would read past the end of the tile on load or on the first query. The
/// image must be exactly the size its header's counts lay out, and every index inside it must
/// land within the arrays it names. Reads `tile` only; any alignment is fine.
NavTileCheck CheckNavTile(std::span<const std::uint8_t> tile);

}  // namespace engine
