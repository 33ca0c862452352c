/*
 * Turns triangle geometry into the bytes of a single Detour navmesh tile. NavGeometry gathers
 * boxes and meshes into one shared vertex and index list in world space. ContentHash digests that
 * list with the settings and versions, so equal inputs give equal keys. Bake checks the same
 * inputs, runs them through Recast's stages from voxels to polygons, and packs the result with
 * Detour. Each stage reads what an earlier one produced, so their order is fixed, and any failure
 * is logged and yields no value.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/nav/nav_alloc.h"

namespace engine {

namespace {

constexpr unsigned short kWalkableFlag = 1;  // the only poly flag the queries filter on

// Copies the objects' raw bytes, so T must be a plain type without padding, or equal values could
// give different bytes.
template <class T>
void AppendBytes(std::string& out, const T* data, std::size_t count) {
  out.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

// Recast objects must go back through their own free functions. One overload per type lets
// RecastPtr pick the right one on every early return in Bake.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

bool SettingsValid(const NavMeshBuildSettings& s) {
  const float positive[] = {s.cellSize, s.cellHeight, s.agentHeight, s.edgeMaxError,
                            s.detailSampleMaxError};
  // The negated comparison also rejects NaN, which fails every ordering test. Cell size and height
  // must be above zero because Bake divides by them.
  for (float v : positive) {
    if (!(v > 0.f) || !std::isfinite(v)) return false;
  }
  const float nonNegative[] = {s.agentRadius,     s.agentMaxClimb, s.regionMinSize,
                               s.regionMergeSize, s.edgeMaxLength, s.detailSampleDistance};
  for (float v : nonNegative) {
    if (!(v >= 0.f) || !std::isfinite(v)) return false;
  }
  return s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f;
}

bool Fail(const char* stage) {
  Log::Errorf("NavMesh: bake failed at %s", stage);
  return false;
}

}  // namespace

// Appends six faces with four vertices of their own, so one box adds 24 vertices and 36 indices.
// Winding matters because Recast derives a triangle's normal from it, and only upward faces can
// become floor.
void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& rotation) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.f, 1.f}) {
      const int b = (axis + 1) % 3;
      const int c = (axis + 2) % 3;
      glm::vec3 normal(0.f);
      normal[axis] = side;
      std::array<glm::vec3, 4> corners;
      for (int k = 0; k < 4; ++k) {
        glm::vec3 local = normal * halfExtents[axis];
        // The signs on axes b and c run (-,-), (+,-), (+,+), (-,+), which walks the corners around
        // the face without crossing it. For the top face (axis 1, side 1) the cross product below
        // points up and the fan is kept; for the bottom face it still points up, against the
        // normal, so the fan is flipped.
        local[b] = (k == 1 || k == 2 ? 1.f : -1.f) * halfExtents[b];
        local[c] = (k >= 2 ? 1.f : -1.f) * halfExtents[c];
        corners[k] = center + rotation * local;
      }
      const glm::vec3 worldNormal = rotation * normal;
      const auto base = static_cast<std::int32_t>(vertices.size());
      vertices.insert(vertices.end(), corners.begin(), corners.end());
      // Corners run 0-1-2-3 around the face; flip the fan when that is not clockwise from outside.
      const bool outward =
          glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), worldNormal) > 0.f;
      const std::array<std::int32_t, 6> fan = outward
                                                  ? std::array<std::int32_t, 6>{0, 1, 2, 0, 2, 3}
                                                  : std::array<std::int32_t, 6>{0, 2, 1, 0, 3, 2};
      for (std::int32_t i : fan) indices.push_back(base + i);
    }
  }
}

// Appends every vertex, used or not, and returns how many triangles were kept. Indices left over
// after the last full triple are ignored: 7 indices give at most 2 triangles.
int NavGeometry::AddMesh(const std::vector<glm::vec3>& meshVertices,
                         const std::vector<std::int32_t>& meshIndices,
                         const glm::mat4& localToWorld) {
  const auto base = static_cast<std::int32_t>(vertices.size());
  for (const glm::vec3& v : meshVertices)
    vertices.push_back(glm::vec3(localToWorld * glm::vec4(v, 1.f)));
  const auto count = static_cast<std::int32_t>(meshVertices.size());
  int kept = 0;
  for (std::size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
    const std::int32_t a = meshIndices[i], b = meshIndices[i + 1], c = meshIndices[i + 2];
    // Tested before base is added; afterwards a bad index could land on a vertex of another shape.
    // With 24 vertices already present, a valid index 2 becomes 26.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    indices.insert(indices.end(), {base + a, base + b, base + c});
    ++kept;
  }
  return kept;
}

std::uint64_t NavMeshBuilder::ContentHash(const NavGeometry& geometry,
                                          const NavMeshBuildSettings& settings) {
  const std::uint32_t versions[] = {kBakeVersion, static_cast<std::uint32_t>(DT_NAVMESH_VERSION)};
  // A setting that affects the bake must be listed here, or changing it would leave the hash the
  // same.
  const float fields[] = {
      settings.cellSize,      settings.cellHeight,           settings.agentRadius,
      settings.agentHeight,   settings.agentMaxClimb,        settings.agentMaxSlope,
      settings.regionMinSize, settings.regionMergeSize,      settings.edgeMaxLength,
      settings.edgeMaxError,  settings.detailSampleDistance, settings.detailSampleMaxError};
  // The counts mark where vertices end and indices begin, so different splits of the same bytes do
  // not share a key.
  const std::uint64_t counts[] = {geometry.vertices.size(), geometry.indices.size()};
  std::string key;
  key.reserve(sizeof(versions) + sizeof(fields) + sizeof(counts) +
              geometry.vertices.size() * sizeof(glm::vec3) +
              geometry.indices.size() * sizeof(std::int32_t));
  AppendBytes(key, versions, std::size(versions));
  AppendBytes(key, fields, std::size(fields));
  AppendBytes(key, counts, std::size(counts));
  AppendBytes(key, geometry.vertices.data(), geometry.vertices.size());
  AppendBytes(key, geometry.indices.data(), geometry.indices.size());
  return Fnv1a64(key);
}

std::optional<std::vector<std::uint8_t>> NavMeshBuilder::Bake(const NavGeometry& geometry,
                                                              const NavMeshBuildSettings& s) {
  // Must precede the first Recast or Detour allocation, so that memory is released by the
  // counterpart of what allocated it.
  detail::RouteNavAllocations();
  if (geometry.empty() || geometry.vertices.empty()) {
    Log::Error("NavMesh: no obstacle geometry to bake");
    return std::nullopt;
  }
  if (!SettingsValid(s)) {
    Log::Error("NavMesh: build settings out of range; nothing baked");
    return std::nullopt;
  }
  const int vertexCount = static_cast<int>(geometry.vertices.size());
  // Recast reads vertices through these indices without a bounds check, so one bad index stops the
  // bake.
  for (std::int32_t i : geometry.indices) {
    if (i < 0 || i >= vertexCount) {
      Log::Errorf("NavMesh: triangle index %d outside the %d vertices; nothing baked", i,
                  vertexCount);
      return std::nullopt;
    }
  }
  const float* verts = &geometry.vertices[0].x;
  const int* tris = geometry.indices.data();
  const int triCount = geometry.triangleCount();

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Metres become whole cells, rounded against the agent: height and radius up, climb down. With
  // 0.2 m cell heights, a 1.7 m agent needs 9 cells (8.5 rounded up) and a 0.5 m climb allows 2
  // (2.5 rounded down).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, while Recast wants an area: 8 becomes
  // 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Zero turns off the extra height samples. Otherwise the setting counts cells, so 6 with 0.3 m
  // cells samples every 1.8 m.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  // The base height is lowered after this. With 0.2 m cell heights and a lowest point at 0 m it
  // becomes -0.1998 m; a floor at 0 m is then 0.999 cells up, rounds to 1 and ends at 0.0002 m.
  rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
  // Span tops round up to whole cell heights above the grid's base. Basing the grid a hair
  // above a whole multiple of the cell height keeps floors at such heights (0 m, 1.2 m, ...)
  // where they are instead of a rounding-noise cell above.
  cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.f) * cfg.ch + cfg.ch * 1e-3f;
  // Here height is the cell count along z, not the vertical extent. Geometry narrower than half a
  // cell in x or z rounds to zero cells and is refused below.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Poly mesh vertices are 16-bit cell coordinates.
  if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 0xffff || cfg.height > 0xffff) {
    Log::Errorf("NavMesh: grid of %d x %d cells is out of range; nothing baked", cfg.width,
                cfg.height);
    return std::nullopt;
  }

  rcContext ctx(false);
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    Fail("heightfield");
    return std::nullopt;
  }
  // Zero is Recast's unwalkable area. Triangles too steep to walk keep it but are still
  // rasterised, so they block as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, tris, triCount,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris, areas.data(), triCount, *solid,
                            cfg.walkableClimb)) {
    Fail("rasterisation");
    return std::nullopt;
  }
  // This filter makes low steps walkable again, so it runs before the ledge filter, whose removals
  // it could otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Fail("compact heightfield");
    return std::nullopt;
  }
  // Later stages read only the compact form, so the voxel grid is freed early to lower peak
  // memory.
  solid.reset();
  // Erosion comes first so that regions already keep the agent's radius from walls, and the
  // regions are grown from the distance field. The short-circuit keeps that order and stops at the
  // first failure.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail("regions");
    return std::nullopt;
  }
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    Fail("contours");
    return std::nullopt;
  }
  RecastPtr<rcPolyMesh> mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) {
    Fail("polygon mesh");
    return std::nullopt;
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    Fail("detail mesh");
    return std::nullopt;
  }
  // Checked apart from the stages so that the log names the cause instead of a failed step.
  if (mesh->npolys == 0) {
    Log::Error("NavMesh: the geometry has no walkable floor; nothing baked");
    return std::nullopt;
  }
  // A polygon left without the flag would be invisible to queries that filter on it.
  for (int i = 0; i < mesh->npolys; ++i) {
    mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  dtNavMeshCreateParams params{};
  // Params only borrows these arrays, so mesh and detail must live until the tile data is built.
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres from the settings, not the rounded cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Fail("tile data");
    return std::nullopt;
  }
  // Detour allocated the buffer, so it is copied into a vector the caller can own and then
  // returned through dtFree.
  std::vector<std::uint8_t> out(data, data + dataSize);
  dtFree(data);
  return out;
}

}  // namespace engine
