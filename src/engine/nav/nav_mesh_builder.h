#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Static level geometry for the navigation bake: a world-space triangle soup. A triangle faces
/// the side from which its corners run clockwise (the left-handed convention); only triangles
/// facing up within the slope limit become floor, every other triangle only blocks.
///
/// The level loader fills it from the colliders on the "Obstacle" layer (meshes with AddMesh,
/// boxes with AddBox).
struct NavGeometry {
  std::vector<glm::vec3> vertices;    // metres, world space
  std::vector<std::int32_t> indices;  // three per triangle, into `vertices`

  /// Appends a box of `halfExtents` metres centred at `center`, turned by `rotation`, with its
  /// faces pointing outward.
  void AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
              const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f));
  /// Appends a mesh given in its own space, placed by `localToWorld`. Indices out of range are
  /// dropped with their triangle; returns how many triangles were kept.
  int AddMesh(const std::vector<glm::vec3>& meshVertices,
              const std::vector<std::int32_t>& meshIndices, const glm::mat4& localToWorld);

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool empty() const { return indices.empty(); }
};

/// How the navmesh is voxelised and who can walk on it. The defaults suit the raid's actors
/// (radius 0.35 m, height 1.8 m).
struct NavMeshBuildSettings {
  float cellSize = 0.2f;             // metres, horizontal voxel size
  float cellHeight = 0.1f;           // metres, vertical voxel size
  float agentRadius = 0.35f;         // metres, kept clear of walls
  float agentHeight = 1.8f;          // metres, clearance needed overhead
  float agentMaxClimb = 0.4f;        // metres, highest step walked up
  float agentMaxSlope = 45.f;        // degrees
  float regionMinSize = 8.f;         // cells (side of a square); smaller islands are dropped
  float regionMergeSize = 20.f;      // cells (side of a square)
  float edgeMaxLength = 12.f;        // metres
  float edgeMaxError = 1.3f;         // cells
  float detailSampleDistance = 6.f;  // cells
  float detailSampleMaxError = 1.f;  // cell heights
};

/// Bakes Recast navmeshes: a single Detour tile covering the whole geometry.
class NavMeshBuilder {
 public:
  /// Bumped whenever the bake's output changes for the same input, so old caches stop matching.
  static constexpr std::uint32_t kBakeVersion = 1;

  /// A 64-bit fingerprint of the geometry, the settings and the bake and Detour versions: equal
  /// inputs give equal hashes on every run and on every little-endian platform.
  static std::uint64_t ContentHash(const NavGeometry& geometry,
                                   const NavMeshBuildSettings& settings);

  /// Detour tile data ready for dtNavMesh::init, or nullopt (logged) when the geometry is empty,
  /// the settings are out of range, or no walkable polygon results.
  static std::optional<std::vector<std::uint8_t>> Bake(const NavGeometry& geometry,
                                                       const NavMeshBuildSettings& settings);
};

}  // namespace engine
