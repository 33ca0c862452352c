#include "engine/nav/nav_tile_check.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <DetourNavMesh.h>

namespace engine {

namespace {

// Where each array of a tile starts, in the order Detour lays them out after the header,
// every one padded to four bytes.
struct TileLayout {
  std::uint64_t verts = 0;
  std::uint64_t polys = 0;
  std::uint64_t links = 0;
  std::uint64_t detailMeshes = 0;
  std::uint64_t detailVerts = 0;
  std::uint64_t detailTris = 0;
  std::uint64_t bvNodes = 0;
  std::uint64_t offMeshCons = 0;
  std::uint64_t end = 0;
};

constexpr std::uint64_t Align4(std::uint64_t bytes) {
  return (bytes + 3) & ~std::uint64_t{3};
}

TileLayout LayOut(const dtMeshHeader& h) {
  TileLayout at;
  std::uint64_t pen = Align4(sizeof(dtMeshHeader));
  auto take = [&pen](std::uint64_t& start, std::uint64_t elementBytes, int count) {
    start = pen;
    pen += Align4(elementBytes * static_cast<std::uint64_t>(count));
  };
  take(at.verts, sizeof(float) * 3, h.vertCount);
  take(at.polys, sizeof(dtPoly), h.polyCount);
  take(at.links, sizeof(dtLink), h.maxLinkCount);
  take(at.detailMeshes, sizeof(dtPolyDetail), h.detailMeshCount);
  take(at.detailVerts, sizeof(float) * 3, h.detailVertCount);
  take(at.detailTris, 4, h.detailTriCount);
  take(at.bvNodes, sizeof(dtBVNode), h.bvNodeCount);
  take(at.offMeshCons, sizeof(dtOffMeshConnection), h.offMeshConCount);
  at.end = pen;
  return at;
}

// The tile image comes straight from a file and may sit at any address, so records are
// copied out rather than cast in place.
template <typename T>
T ReadAt(std::span<const std::uint8_t> tile, std::uint64_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, tile.data() + offset, sizeof(T));
  return value;
}

// Levels are a few hundred metres across. Coordinates far beyond that square to infinity in
// Detour's distance sums, whose comparisons then fail for every edge and leave it following a
// null "nearest edge".
constexpr float kMaxCoordinate = 1e6f;  // metres

// Every vertex is finite and near the tile's bounds: within one tile's extent (and a few metres
// for detail heights) of them.
bool AllNearBounds(std::span<const std::uint8_t> tile, const dtMeshHeader& h,
                   std::uint64_t offset, int vertices) {
  constexpr float kSlack = 10.f;  // metres
  for (int i = 0; i < vertices; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      const float v = ReadAt<float>(tile, offset + sizeof(float) * (3 * std::uint64_t(i) + axis));
      const float margin = h.bmax[axis] - h.bmin[axis] + kSlack;
      if (!std::isfinite(v) || v < h.bmin[axis] - margin || v > h.bmax[axis] + margin) {
        return false;
      }
    }
  }
  return true;
}

NavTileCheck CheckHeader(const dtMeshHeader& h) {
  const std::array counts = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                             h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                             h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
  for (int count : counts) {
    if (count < 0) return NavTileCheck::BadCount;
  }
  // A tile needs a polygon to stand on and a link for Detour to thread its free list through;
  // off-mesh polygons follow the ground ones.
  if (h.polyCount == 0 || h.maxLinkCount == 0 || h.offMeshBase > h.polyCount ||
      h.offMeshConCount > h.polyCount - h.offMeshBase) {
    return NavTileCheck::BadCount;
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::abs(h.bmin[axis]) <= kMaxCoordinate) ||
        !(std::abs(h.bmax[axis]) <= kMaxCoordinate) || h.bmin[axis] > h.bmax[axis]) {
      return NavTileCheck::BadBounds;
    }
  }
  // Detour divides by the tile's width and depth.
  if (!(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2])) return NavTileCheck::BadBounds;
  if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
      !std::isfinite(h.walkableClimb)) {
    return NavTileCheck::BadBounds;
  }
  if (h.bvNodeCount > 0) {
    // Queries quantise points inside the bounds to 16 bits with this factor.
    if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0.f) return NavTileCheck::BadBvTree;
    for (int axis = 0; axis < 3; ++axis) {
      if ((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor >= 65535.f) {
        return NavTileCheck::BadBvTree;
      }
    }
  }
  return NavTileCheck::Ok;
}

NavTileCheck CheckPolygons(std::span<const std::uint8_t> tile, const dtMeshHeader& h,
                           const TileLayout& at) {
  for (int i = 0; i < h.polyCount; ++i) {
    const auto poly = ReadAt<dtPoly>(tile, at.polys + sizeof(dtPoly) * i);
    const bool offMesh = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (offMesh) {
      if (poly.vertCount != 2 || i < h.offMeshBase || i - h.offMeshBase >= h.offMeshConCount) {
        return NavTileCheck::BadPolygon;
      }
    } else if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 ||
               poly.vertCount > DT_VERTS_PER_POLYGON || i >= h.detailMeshCount) {
      return NavTileCheck::BadPolygon;
    }
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return NavTileCheck::BadPolygon;
      const unsigned short nei = poly.neis[j];
      // An inner edge names its neighbour polygon plus one; outer edges lead to other tiles.
      if ((nei & DT_EXT_LINK) == 0 && nei > h.polyCount) return NavTileCheck::BadPolygon;
    }
    if (offMesh) continue;
    const auto detail = ReadAt<dtPolyDetail>(tile, at.detailMeshes + sizeof(dtPolyDetail) * i);
    if (std::uint64_t{detail.vertBase} + detail.vertCount >
            static_cast<std::uint64_t>(h.detailVertCount) ||
        std::uint64_t{detail.triBase} + detail.triCount >
            static_cast<std::uint64_t>(h.detailTriCount)) {
      return NavTileCheck::BadDetailMesh;
    }
    // A detail triangle's corner is a polygon vertex, or one of the mesh's own after those.
    const int corners = poly.vertCount + detail.vertCount;
    bool boundary = false;
    for (int t = 0; t < detail.triCount; ++t) {
      const auto tri = ReadAt<std::array<std::uint8_t, 4>>(
          tile, at.detailTris + 4 * (std::uint64_t{detail.triBase} + t));
      if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners) {
        return NavTileCheck::BadDetailMesh;
      }
      for (int edge = 0; edge < 3; ++edge) {
        boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], edge) & DT_DETAIL_EDGE_BOUNDARY);
      }
    }
    // Detour finds the closest point on a polygon along its detail mesh's boundary edges and
    // dereferences the best edge it found: a mesh with none sends it through a null pointer.
    if (!boundary) return NavTileCheck::BadDetailMesh;
  }
  return NavTileCheck::Ok;
}

NavTileCheck CheckBvTree(std::span<const std::uint8_t> tile, const dtMeshHeader& h,
                         const TileLayout& at) {
  for (int k = 0; k < h.bvNodeCount; ++k) {
    const std::int64_t i = ReadAt<dtBVNode>(tile, at.bvNodes + sizeof(dtBVNode) * k).i;
    // A leaf names a polygon; an inner node's negative index skips its subtree.
    if (i >= 0 ? i >= h.polyCount : k - i > h.bvNodeCount) return NavTileCheck::BadBvTree;
  }
  return NavTileCheck::Ok;
}

NavTileCheck CheckOffMeshLinks(std::span<const std::uint8_t> tile, const dtMeshHeader& h,
                               const TileLayout& at) {
  for (int k = 0; k < h.offMeshConCount; ++k) {
    const auto con =
        ReadAt<dtOffMeshConnection>(tile, at.offMeshCons + sizeof(dtOffMeshConnection) * k);
    if (con.poly < h.offMeshBase || con.poly >= h.polyCount) return NavTileCheck::BadOffMeshLink;
    bool finite = con.rad >= 0.f && con.rad <= kMaxCoordinate;
    for (float p : con.pos) finite = finite && std::abs(p) <= kMaxCoordinate;
    if (!finite) return NavTileCheck::BadOffMeshLink;
  }
  return NavTileCheck::Ok;
}

}  // namespace

const char* ToString(NavTileCheck check) {
  switch (check) {
    case NavTileCheck::Ok:
      return "ok";
    case NavTileCheck::TooShort:
      return "shorter than a tile header";
    case NavTileCheck::BadMagic:
      return "not a Detour tile";
    case NavTileCheck::BadVersion:
      return "other Detour tile version";
    case NavTileCheck::BadCount:
      return "unusable counts";
    case NavTileCheck::SizeMismatch:
      return "counts disagree with the tile size";
    case NavTileCheck::BadBounds:
      return "bad bounds or vertices";
    case NavTileCheck::BadPolygon:
      return "polygon out of range";
    case NavTileCheck::BadDetailMesh:
      return "detail mesh out of range";
    case NavTileCheck::BadBvTree:
      return "bounding-volume tree out of range";
    case NavTileCheck::BadOffMeshLink:
      return "off-mesh connection out of range";
  }
  return "unknown";
}

NavTileCheck CheckNavTile(std::span<const std::uint8_t> tile) {
  if (tile.size() < sizeof(dtMeshHeader)) return NavTileCheck::TooShort;
  const auto header = ReadAt<dtMeshHeader>(tile, 0);
  if (header.magic != DT_NAVMESH_MAGIC) return NavTileCheck::BadMagic;
  if (header.version != DT_NAVMESH_VERSION) return NavTileCheck::BadVersion;
  if (const NavTileCheck check = CheckHeader(header); check != NavTileCheck::Ok) return check;
  // Detour sizes its arrays with int arithmetic.
  const TileLayout at = LayOut(header);
  if (at.end != tile.size() ||
      at.end > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
    return NavTileCheck::SizeMismatch;
  }
  if (!AllNearBounds(tile, header, at.verts, header.vertCount) ||
      !AllNearBounds(tile, header, at.detailVerts, header.detailVertCount)) {
    return NavTileCheck::BadBounds;
  }
  for (auto check : {CheckPolygons, CheckBvTree, CheckOffMeshLinks}) {
    if (const NavTileCheck result = check(tile, header, at); result != NavTileCheck::Ok) {
      return result;
    }
  }
  return NavTileCheck::Ok;
}

}  // namespace engine
