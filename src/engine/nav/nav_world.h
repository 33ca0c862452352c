#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/nav_mesh_builder.h"
#include "engine/scene/handle.h"

class dtNavMesh;

namespace engine {

class Engine;
class NavMeshAgent;

/// Where the current navmesh came from.
enum class NavMeshSource : std::uint8_t {
  None,   // no navmesh: loading failed or nothing was loaded
  Cache,  // a verified cache file in the data folder
  Baked,  // baked now from the geometry
};

enum class NavPathStatus : std::uint8_t {
  Complete,  // reaches the requested end
  Partial,   // the end is unreachable; the path ends at the nearest reachable point
  Invalid,   // no navmesh, or no polygon near the start or the end
};

/// Result of NavWorld::CalculatePath.
struct NavPathResult {
  NavPathStatus status = NavPathStatus::Invalid;
  int cornerCount = 0;  // corners written, start and end included
  float length = 0.f;   // metres along the corners
};

/// The navigation of one engine: the Detour navmesh of the loaded level, its queries, and the
/// crowd that moves every enabled NavMeshAgent with local avoidance. It joins the frame in the
/// navigation phase and advances the agents by the scaled frame time, so they stand still at
/// time scale 0. Create it right after the Engine, before any agent is enabled; one exists at a
/// time (NavWorld::Current()).
///
/// Runs are deterministic: the same navmesh, agents (in enable order) and calls give the same
/// paths and motion. Queries and the per-tick step do not allocate; memory is taken when a
/// navmesh loads.
class NavWorld {
 public:
  static constexpr int kMaxAgents = 256;         // enabled agents at once; more are refused
  static constexpr float kMaxAgentRadius = 1.f;  // metres; larger radii are clamped
  static constexpr int kMaxPathPolys = 512;      // polygons in one path
  static constexpr int kMaxCorners = 64;         // corners measured for a remaining distance
  /// Half extents (metres) of the box searched for the polygon under a point.
  static constexpr glm::vec3 kSearchExtents{2.f, 4.f, 2.f};

  explicit NavWorld(Engine& engine);
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  /// The navigation of the running engine, or nullptr.
  static NavWorld* Current() { return s_Current; }

  /// Replaces the navmesh with the one for `geometry`. With `useCache`, a cache file for the
  /// content hash is used once its header and checksum verify; otherwise (or when it is
  /// missing or fails a check) the mesh is baked and the cache rewritten. A failed cache write
  /// is logged and the baked mesh still used. Enabled agents are placed on the new mesh and
  /// keep their destinations. Returns None (logged, no navmesh left) when baking fails.
  NavMeshSource LoadNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings = {},
                            bool useCache = true);
  /// Drops the navmesh; agents stay registered and take the next one.
  void Clear();
  bool hasNavMesh() const;
  /// The Detour navmesh itself (nullptr when none), for yardsticks that drive a raw crowd on
  /// the same level. Owned by the world; valid until the next load or Clear.
  dtNavMesh* detourNavMesh() const;
  /// The content hash of the loaded navmesh (0 when none).
  std::uint64_t contentHash() const { return m_ContentHash; }

  /// Shortest path from `from` to `to`, both snapped to the navmesh within kSearchExtents,
  /// written as corners into the caller's buffer (start first; at most kMaxCorners, and cut
  /// short when the buffer is full, which the length then ignores). Unreachable ends give the
  /// Partial path to the nearest reachable point.
  NavPathResult CalculatePath(const glm::vec3& from, const glm::vec3& to,
                              std::span<glm::vec3> corners) const;
  /// The nearest navmesh point within kSearchExtents of `position`, or nullopt.
  std::optional<glm::vec3> SamplePosition(const glm::vec3& position) const;

  /// Advances every agent by `deltaTime` scaled seconds and moves their objects; nothing moves
  /// for deltaTime <= 0. The navigation phase calls it with Time::deltaTime().
  void Step(float deltaTime);

  /// Enabled agents (on the navmesh or waiting for one).
  int agentCount() const { return static_cast<int>(m_Agents.size()); }

 private:
  friend class NavMeshAgent;
  struct Impl;

  bool Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool AddToCrowd(NavMeshAgent& agent);
  void RemoveFromCrowd(NavMeshAgent& agent);
  void ApplyParams(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, const glm::vec3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const glm::vec3& position);
  // Along the corridor's corners from where the agent stands, up to kMaxCorners of them; the
  // corners are kept for ReadRemaining.
  float MeasureRemaining(const NavMeshAgent& agent) const;
  // The same distance after a crowd update, measured along the crowd's corners and what the
  // last MeasureRemaining kept past them.
  float ReadRemaining(const NavMeshAgent& agent) const;
  bool IsWalking(const NavMeshAgent& agent) const;
  // Agents held off a point by others sent to the same point arrive where they stand.
  void SettleCrowdedArrivals(float deltaTime);
  bool BlockedBy(const NavMeshAgent& agent, const NavMeshAgent& other) const;
  bool InstallNavMesh(const std::vector<std::uint8_t>& tile);

  static inline NavWorld* s_Current = nullptr;

  Engine* m_Engine;
  int m_HookId = 0;
  std::unique_ptr<Impl> m_Impl;
  std::vector<Handle<NavMeshAgent>> m_Agents;  // enable order; capacity kMaxAgents
  std::uint64_t m_ContentHash = 0;
};

}  // namespace engine
