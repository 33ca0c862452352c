/*
 * Moves agents over a Detour navmesh with a Detour crowd. LoadNavMesh installs a tile from the
 * cache or a fresh bake, then puts the registered agents into the new crowd and plans their paths
 * again. Step, run as a Navigation phase hook, carries outside moves of the transforms into the
 * crowd, updates it, writes positions and headings back, and decides who has arrived. An agent
 * holds its slot index and last known distance while its corridor lives in the crowd, so the
 * distance has to be measured before the slot is given up. Queries share scratch buffers, so
 * results are copied out before the next query.
 */
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/nav/detour_crowd.h"
#include "engine/nav/nav_alloc.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

constexpr int kQueryNodes = 4096;             // search nodes of the shared query
// Squared so that no root is needed: 1e-6 is a drift of 1 mm.
constexpr float kTeleportDistanceSq = 1e-6f;  // square metres the object may drift unseen
constexpr float kTurnMinSpeedSq = 1e-4f;      // below 1 cm/s there is no heading to turn to
// An agent of radius 0.35 m makes the switch at 1.4 m from the end.
constexpr float kFinalApproachRadii = 4.f;    // agent radii from the end where avoidance stops
// A crowd settles in rings about its point; an agent farther than this along its path is still
// on its way, whoever it touches.
constexpr float kCrowdedArrivalReach = 4.f;  // metres
constexpr float kStallSpeed = 0.15f;         // metres per second: pushing without getting on
constexpr float kCrowdStallSeconds = 0.5f;   // seconds of pushing that count as blocked

glm::vec3 ToVec(const float* p) {
  return {p[0], p[1], p[2]};
}

}  // namespace

struct NavWorld::Impl {
  ~Impl() { Release(); }

  // The query and the crowd point into the mesh, so the mesh goes last. Detour's free functions
  // accept null, which lets this clean up a half-built set, and nulling the pointers makes a
  // second call harmless.
  void Release() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  // Scratch shared by every query; the world runs on the main thread only.
  std::array<dtPolyRef, NavWorld::kMaxPathPolys> path{};
  std::array<float, NavWorld::kMaxCorners * 3> cornerVerts{};
  std::array<unsigned char, NavWorld::kMaxCorners> cornerFlags{};
  std::array<dtPolyRef, NavWorld::kMaxCorners> cornerPolys{};
  // Per crowd slot, the corners of the agent's last full measure and the metres from each to
  // the path's end: a later measure can then walk just the crowd's few corners ahead and
  // add the rest from where they meet.
  struct PathTail {
    std::array<glm::vec3, NavWorld::kMaxCorners> corners;
    std::array<float, NavWorld::kMaxCorners> metresToEnd;
    int count = 0;
    dtPolyRef lastPoly = 0;  // the corridor it was measured on
    glm::vec3 target{0.f};
  };
  // Indexed by m_CrowdIndex. The crowd is initialised with the same kMaxAgents, so a valid slot is
  // in range.
  std::vector<PathTail> tails = std::vector<PathTail>(NavWorld::kMaxAgents);
};

NavWorld::NavWorld(Engine& engine) : m_Engine(&engine), m_Impl(std::make_unique<Impl>()) {
  detail::RouteNavAllocations();
  assert(s_Current == nullptr && "one NavWorld per engine");
  s_Current = this;
  m_Agents.reserve(kMaxAgents);
  // The hook captures `this`, so the destructor has to remove it while the engine is still there.
  m_HookId = engine.AddPhaseHook(EnginePhase::Navigation, [this] { Step(Time::deltaTime()); });
}

NavWorld::~NavWorld() {
  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    if (NavMeshAgent* agent = handle.Get()) {
      // The distance is asked for while the agent still has its world and slot; after the next two
      // lines it can no longer be measured.
      agent->remainingDistance();
      agent->m_World = nullptr;
      agent->m_CrowdIndex = -1;
    }
  }
  // The engine may already be gone when the world outlives it.
  if (Engine::Current() == m_Engine) m_Engine->RemovePhaseHook(m_HookId);
  if (s_Current == this) s_Current = nullptr;
}

dtNavMesh* NavWorld::detourNavMesh() const {
  return m_Impl->mesh;
}

bool NavWorld::hasNavMesh() const {
  // InstallNavMesh allocates the crowd last and releases everything on failure, so a crowd implies
  // a mesh and a query as well.
  return m_Impl->crowd != nullptr;
}

// Agents stay registered and keep m_HasPath and m_Destination, which is what lets LoadNavMesh send
// them on their way again. Their slot indices are reset because the slots go with the crowd.
void NavWorld::Clear() {
  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    if (NavMeshAgent* agent = handle.Get()) {
      agent->remainingDistance();  // measured while the corridor is still there
      agent->m_CrowdIndex = -1;
      agent->m_Velocity = glm::vec3(0.f);
    }
  }
  m_Impl->Release();
  m_ContentHash = 0;
}

bool NavWorld::InstallNavMesh(const std::vector<std::uint8_t>& tile) {
  Clear();
  Impl& impl = *m_Impl;
  const int size = static_cast<int>(tile.size());
  // DT_TILE_FREE_DATA makes the mesh free the tile with Detour's own allocator, so the bytes are
  // copied into dtAlloc memory instead of passing the vector's buffer.
  auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
  impl.mesh = dtAllocNavMesh();
  if (data == nullptr || impl.mesh == nullptr) {
    dtFree(data);
    impl.Release();
    return false;
  }
  std::memcpy(data, tile.data(), tile.size());
  if (dtStatusFailed(impl.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // init does not take the data when it refuses it
    impl.Release();
    return false;
  }
  impl.query = dtAllocNavMeshQuery();
  impl.crowd = dtAllocCrowd();
  // The order of the conditions keeps init from being called on a failed allocation. The mesh owns
  // the tile data by now, so Release is enough and a separate dtFree would free it twice.
  if (impl.query == nullptr || impl.crowd == nullptr ||
      dtStatusFailed(impl.query->init(impl.mesh, kQueryNodes)) ||
      !impl.crowd->init(kMaxAgents, kMaxAgentRadius, impl.mesh)) {
    impl.Release();
    return false;
  }
  const dtObstacleAvoidanceParams avoidance = detail::CrowdAvoidanceParams();
  impl.crowd->setObstacleAvoidanceParams(0, &avoidance);
  return true;
}

NavMeshSource NavWorld::LoadNavMesh(const NavGeometry& geometry,
                                    const NavMeshBuildSettings& settings, bool useCache) {
  // Computed even without the cache, because it is also recorded as m_ContentHash once a mesh is
  // installed.
  const std::uint64_t hash = NavMeshBuilder::ContentHash(geometry, settings);
  NavMeshSource source = NavMeshSource::None;
  if (useCache) {
    std::vector<std::uint8_t> cached;
    if (NavMeshCache::Read(hash, cached) == NavCacheCheck::Ok) {
      // Detour can still refuse a tile that Read accepted. The source then stays None and the bake
      // below runs.
      if (InstallNavMesh(cached)) {
        source = NavMeshSource::Cache;
      } else {
        Log::Warningf("NavMesh: cache %s holds no usable tile; rebuilding",
                      NavMeshCache::FileName(hash).c_str());
      }
    }
  }
  if (source == NavMeshSource::None) {
    std::optional<std::vector<std::uint8_t>> tile = NavMeshBuilder::Bake(geometry, settings);
    if (!tile || !InstallNavMesh(*tile)) {
      if (tile) Log::Error("NavMesh: Detour refused the baked tile");
      // A failed bake does not reach InstallNavMesh, so a previous navmesh would still be in
      // place. Clearing here makes a result of None mean that no navmesh is installed.
      Clear();
      return NavMeshSource::None;
    }
    source = NavMeshSource::Baked;
    if (useCache && !NavMeshCache::Write(hash, *tile)) {
      Log::Warning("NavMesh: cache not written; the next load bakes again");
    }
  }
  // Set after the install, since InstallNavMesh starts with Clear and that zeroes the hash.
  m_ContentHash = hash;
  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    NavMeshAgent* agent = handle.Get();
    if (agent == nullptr || !AddToCrowd(*agent)) continue;
    // Old corridors held polygon references into the freed mesh, so paths are planned afresh from
    // the stored destination.
    if (agent->m_HasPath) SetDestination(*agent, agent->m_Destination);
  }
  return source;
}

// Snaps both ends to the navmesh, finds the polygon corridor between them and pulls it straight
// into corners. The default result is returned when there is no navmesh, when either end has no
// polygon within kSearchExtents, or when the search fails.
NavPathResult NavWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                      std::span<glm::vec3> corners) const {
  NavPathResult result;
  Impl& impl = *m_Impl;
  if (impl.query == nullptr) return result;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  impl.query->findNearestPoly(&from.x, &kSearchExtents.x, &impl.filter, &startRef, start);
  impl.query->findNearestPoly(&to.x, &kSearchExtents.x, &impl.filter, &endRef, end);
  if (startRef == 0 || endRef == 0) return result;
  int polyCount = 0;
  const dtStatus status = impl.query->findPath(startRef, endRef, start, end, &impl.filter,
                                               impl.path.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return result;
  // Detour reports success for a path that stops at the polygon nearest the goal, and for one cut
  // off at kMaxPathPolys. In both cases the last polygon differs from the one asked for.
  const bool partial = impl.path[polyCount - 1] != endRef;
  // Moves the end onto the last polygon reached, so the corners finish inside the corridor.
  if (partial) impl.query->closestPointOnPoly(impl.path[polyCount - 1], end, end, nullptr);

  // Bounded by the caller's span and by the scratch arrays. An empty span still yields a status,
  // with no corners and a length of 0.
  const int maxCorners = std::min(static_cast<int>(corners.size()), kMaxCorners);
  int count = 0;
  if (maxCorners > 0) {
    impl.query->findStraightPath(start, end, impl.path.data(), polyCount, impl.cornerVerts.data(),
                                 impl.cornerFlags.data(), impl.cornerPolys.data(), &count,
                                 maxCorners);
  }
  for (int i = 0; i < count; ++i) {
    corners[i] = ToVec(&impl.cornerVerts[i * 3]);
    // Adds up the segments between returned corners: (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
    // With a span too small for the path, the length covers just the corners that fit.
    if (i > 0) result.length += dtVdist(&impl.cornerVerts[(i - 1) * 3], &impl.cornerVerts[i * 3]);
  }
  result.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  result.cornerCount = count;
  return result;
}

std::optional<glm::vec3> NavWorld::SamplePosition(const glm::vec3& position) const {
  if (m_Impl->query == nullptr) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  m_Impl->query->findNearestPoly(&position.x, &kSearchExtents.x, &m_Impl->filter, &ref, nearest);
  if (ref == 0) return std::nullopt;
  return ToVec(nearest);
}

// True means registered, not placed: without a navmesh the agent waits in the list until
// LoadNavMesh adds it to a crowd. The limit counts list entries, including handles that no longer
// resolve.
bool NavWorld::Register(NavMeshAgent& agent) {
  if (static_cast<int>(m_Agents.size()) >= kMaxAgents) {
    Log::Errorf("NavMesh: more than %d agents enabled; \"%s\" stays off the navmesh", kMaxAgents,
                agent.gameObject()->name().c_str());
    return false;
  }
  m_Agents.push_back(Handle<NavMeshAgent>::From(&agent));
  agent.m_World = this;
  if (AddToCrowd(agent) && agent.m_HasPath) SetDestination(agent, agent.m_Destination);
  return true;
}

void NavWorld::Unregister(NavMeshAgent& agent) {
  // Comes before m_World is cleared, because the remaining distance is measured on the way out.
  RemoveFromCrowd(agent);
  const Handle<NavMeshAgent> handle = Handle<NavMeshAgent>::From(&agent);
  auto it = std::find(m_Agents.begin(), m_Agents.end(), handle);
  if (it != m_Agents.end()) m_Agents.erase(it);
  agent.m_World = nullptr;
}

namespace {

dtCrowdAgentParams MakeParams(const NavMeshAgent& agent, float steeringSpeed, bool finalApproach) {
  // A speed of zero or less wins over the final approach, so a halted agent gets the halted flags
  // even close to its goal.
  const unsigned char flags = steeringSpeed <= 0.f ? detail::kHaltedFlags
                              : finalApproach      ? detail::kApproachFlags
                                                   : detail::kMovingFlags;
  return detail::CrowdAgentParams(agent.radius(), agent.height(), agent.acceleration(),
                                  steeringSpeed, flags);
}

}  // namespace

bool NavWorld::AddToCrowd(NavMeshAgent& agent) {
  dtCrowd* crowd = m_Impl->crowd;
  if (crowd == nullptr) return false;
  const glm::vec3 position = agent.transform()->position();
  const dtCrowdAgentParams params = MakeParams(agent, agent.SteeringSpeed(), agent.m_FinalApproach);
  // Detour returns -1 when no slot is free. It does hand out a slot when no polygon is near,
  // leaving the agent in a state other than walking, so a true result here does not mean that the
  // agent is on the navmesh.
  agent.m_CrowdIndex = crowd->addAgent(&position.x, &params);
  // This is the transform's own position, not the point Detour snapped it to. Recording the
  // snapped point would make Step take the difference for a teleport.
  agent.m_LastPosition = position;
  agent.m_Velocity = glm::vec3(0.f);
  if (agent.m_CrowdIndex < 0) return false;
  if (crowd->getAgent(agent.m_CrowdIndex)->state == DT_CROWDAGENT_STATE_WALKING) {
    agent.m_OffMeshReported = false;
  }
  return true;
}

void NavWorld::RemoveFromCrowd(NavMeshAgent& agent) {
  agent.remainingDistance();  // measured while the corridor is still there
  if (agent.m_CrowdIndex >= 0 && m_Impl->crowd != nullptr) {
    m_Impl->crowd->removeAgent(agent.m_CrowdIndex);
  }
  agent.m_CrowdIndex = -1;
  // m_HasPath is left alone, so a caller such as Warp can plan the path again after adding the
  // agent back.
  agent.m_Velocity = glm::vec3(0.f);
}

// The crowd steers by its own copy of the parameters, so a new m_FinalApproach or steering speed
// has to be pushed to it. Without a slot nothing is lost, since AddToCrowd builds the parameters
// anew.
void NavWorld::ApplyParams(NavMeshAgent& agent) {
  if (agent.m_CrowdIndex < 0 || m_Impl->crowd == nullptr) return;
  const dtCrowdAgentParams params = MakeParams(agent, agent.SteeringSpeed(), agent.m_FinalApproach);
  m_Impl->crowd->updateAgentParameters(agent.m_CrowdIndex, &params);
}

// Plans at once and writes the finished corridor into the crowd agent. Each false return comes
// before the corridor or the path state is touched, so a refused target leaves the previous path
// in force. m_Destination is not written here.
bool NavWorld::SetDestination(NavMeshAgent& agent, const glm::vec3& target) {
  Impl& impl = *m_Impl;
  if (impl.crowd == nullptr || agent.m_CrowdIndex < 0) return false;
  dtCrowdAgent* ag = impl.crowd->getEditableAgent(agent.m_CrowdIndex);
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || startRef == 0) {
    // Objects are often placed after their agent is added, so this is only worth saying when
    // a path is asked for, and once until the agent gets onto the navmesh.
    if (!agent.m_OffMeshReported) {
      const glm::vec3 at = agent.transform()->position();
      Log::Warningf("NavMesh: \"%s\" at (%.1f, %.1f, %.1f) is not near the navmesh",
                    agent.gameObject()->name().c_str(), at.x, at.y, at.z);
      agent.m_OffMeshReported = true;
    }
    return false;
  }
  dtPolyRef endRef = 0;
  float end[3];
  impl.query->findNearestPoly(&target.x, &kSearchExtents.x, &impl.filter, &endRef, end);
  if (endRef == 0) return false;
  int polyCount = 0;
  // Starts from the crowd's own polygon and position rather than from the transform, so the new
  // corridor begins exactly where the crowd has the agent.
  const dtStatus status = impl.query->findPath(startRef, endRef, ag->npos, end, &impl.filter,
                                               impl.path.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  const dtPolyRef lastRef = impl.path[polyCount - 1];
  const bool partial = lastRef != endRef;
  if (partial) impl.query->closestPointOnPoly(lastRef, end, end, nullptr);

  // The crowd would plan this over later updates; taking the finished corridor here makes the
  // path and its remaining distance exist as soon as the call returns.
  ag->corridor.reset(startRef, ag->npos);
  ag->corridor.setCorridor(end, impl.path.data(), polyCount);
  // The walls remembered around the agent are dropped, so the next update gathers them again.
  ag->boundary.reset();
  ag->partial = partial;
  // targetRef must be the polygon that holds targetPos. On a partial path that is the last one
  // reached, not the one under the requested target.
  ag->targetRef = lastRef;
  dtVcopy(ag->targetPos, end);
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0.f;
  // With a valid target, no queued request and no replan pending, the next crowd update follows
  // this corridor instead of planning its own.
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;

  agent.m_HasPath = true;
  agent.m_Arrived = false;
  agent.m_StalledSeconds = 0.f;
  agent.m_PathStatus = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  // The order matters: the distance decides m_FinalApproach, and that feeds ApplyParams. Measuring
  // also records the path tail that ReadRemaining relies on.
  agent.m_RemainingDistance = MeasureRemaining(agent);
  agent.m_RemainingExact = true;
  agent.m_FinalApproach = agent.m_RemainingDistance < kFinalApproachRadii * agent.m_Radius;
  ApplyParams(agent);
  return true;
}

void NavWorld::ResetPath(NavMeshAgent& agent) {
  if (agent.m_CrowdIndex >= 0 && m_Impl->crowd != nullptr) {
    m_Impl->crowd->resetMoveTarget(agent.m_CrowdIndex);
    dtCrowdAgent* ag = m_Impl->crowd->getEditableAgent(agent.m_CrowdIndex);
    // Shrinks the corridor to the polygon underfoot with the agent's position as its target, so
    // nothing of the old path remains to be followed or measured.
    ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  }
  agent.m_HasPath = false;
  agent.m_Arrived = false;
  agent.m_FinalApproach = false;
  agent.m_RemainingDistance = 0.f;
  agent.m_RemainingExact = true;
  agent.m_PathStatus = NavPathStatus::Invalid;
  ApplyParams(agent);
}

bool NavWorld::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  if (m_Impl->crowd == nullptr || agent.m_World != this) return false;
  // Sampled before anything changes, so a spot away from the navmesh leaves the agent and its slot
  // as they were.
  const std::optional<glm::vec3> onMesh = SamplePosition(position);
  if (!onMesh) return false;
  RemoveFromCrowd(agent);
  // AddToCrowd reads the transform, so the new position has to be set first.
  agent.transform()->SetPosition(*onMesh);
  if (!AddToCrowd(agent)) return false;
  if (agent.m_HasPath) SetDestination(agent, agent.m_Destination);
  return true;
}

bool NavWorld::IsWalking(const NavMeshAgent& agent) const {
  if (m_Impl->crowd == nullptr || agent.m_CrowdIndex < 0) return false;
  return m_Impl->crowd->getAgent(agent.m_CrowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

float NavWorld::MeasureRemaining(const NavMeshAgent& agent) const {
  Impl& impl = *m_Impl;
  // Without a slot there is no corridor to measure, and the last stored distance stands in. That
  // is why it is refreshed before a slot is given up.
  if (impl.crowd == nullptr || agent.m_CrowdIndex < 0) return agent.m_RemainingDistance;
  dtCrowdAgent* ag = impl.crowd->getEditableAgent(agent.m_CrowdIndex);
  Impl::PathTail& tail = impl.tails[static_cast<std::size_t>(agent.m_CrowdIndex)];
  // Emptied first, so an early return leaves no tail from an older corridor.
  tail.count = 0;
  if (ag->corridor.getPathCount() == 0) return 0.f;
  const int count =
      ag->corridor.findCorners(impl.cornerVerts.data(), impl.cornerFlags.data(),
                               impl.cornerPolys.data(), kMaxCorners, impl.query, &impl.filter);
  // Past the measured corners the rest is taken as a straight line: a lower bound.
  float beyond = 0.f;
  // A missing end flag means that the corner limit was reached before the path's end.
  if (count == 0 || (impl.cornerFlags[count - 1] & DT_STRAIGHTPATH_END) == 0) {
    const float* last = count > 0 ? &impl.cornerVerts[(count - 1) * 3] : ag->npos;
    beyond = dtVdist(last, ag->corridor.getTarget());
  }
  tail.count = count;
  tail.lastPoly = ag->corridor.getLastPoly();
  tail.target = ToVec(ag->corridor.getTarget());
  float toEnd = beyond;
  // Walks back from the end so that each corner gets its own distance to it. With corners at 0, 3
  // and 7 m along a line, the stored values are 7, 4 and 0; an agent 2 m before the first one gets
  // 2 + 7 = 9.
  for (int i = count - 1; i >= 0; --i) {
    tail.corners[i] = ToVec(&impl.cornerVerts[i * 3]);
    tail.metresToEnd[i] = toEnd;
    if (i > 0) toEnd += dtVdist(&impl.cornerVerts[(i - 1) * 3], &impl.cornerVerts[i * 3]);
  }
  return count > 0 ? dtVdist(ag->npos, &impl.cornerVerts[0]) + toEnd : beyond;
}

// Tries the cheapest source first: the crowd's few corners when they reach the end, then those
// corners joined to the recorded tail, and last a full measure, which records a new tail.
float NavWorld::ReadRemaining(const NavMeshAgent& agent) const {
  Impl& impl = *m_Impl;
  if (impl.crowd == nullptr || agent.m_CrowdIndex < 0) return agent.m_RemainingDistance;
  const dtCrowdAgent* ag = impl.crowd->getAgent(agent.m_CrowdIndex);
  const Impl::PathTail& tail = impl.tails[static_cast<std::size_t>(agent.m_CrowdIndex)];
  const detail::CornerBound bound = detail::MeasureAlongCrowdCorners(*ag);
  if (bound.exact) return bound.distance;
  // The crowd's last corner is a corner of the recorded path when the corridor still ends
  // where it did; corners are navmesh vertices, so they compare exactly.
  if (ag->ncorners > 0 && tail.lastPoly == ag->corridor.getLastPoly() &&
      tail.target == ToVec(ag->corridor.getTarget())) {
    const glm::vec3 meet = ToVec(&ag->cornerVerts[(ag->ncorners - 1) * 3]);
    for (int i = 0; i < tail.count; ++i) {
      if (tail.corners[i] != meet) continue;
      const float straight = dtVdist(&meet.x, ag->corridor.getTarget());
      // The bound runs straight from the meeting corner to the target, so that stretch is swapped
      // for the recorded one: a bound of 10 m with 6 m of it straight and 8 m recorded gives 10 -
      // 6 + 8 = 12.
      return bound.distance - straight + tail.metresToEnd[i];
    }
  }
  return MeasureRemaining(agent);
}

void NavWorld::Step(float deltaTime) {
  Impl& impl = *m_Impl;
  // Written as a negation so that a NaN time step is turned away along with zero and negative
  // ones.
  if (impl.crowd == nullptr || !(deltaTime > 0.f)) return;

  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    NavMeshAgent* agent = handle.Get();
    if (agent == nullptr || agent->m_CrowdIndex < 0) continue;
    const glm::vec3 position = agent->transform()->position();
    const glm::vec3 drift = position - agent->m_LastPosition;
    // Runs before the crowd update, so the agent steers from its new place. If no navmesh is near,
    // Warp changes nothing and a walking agent's transform is set back to its crowd position
    // below.
    if (glm::dot(drift, drift) > kTeleportDistanceSq) Warp(*agent, position);
  }

  impl.crowd->update(deltaTime, nullptr);

  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    NavMeshAgent* agent = handle.Get();
    if (agent == nullptr || agent->m_CrowdIndex < 0) continue;
    const dtCrowdAgent* ag = impl.crowd->getAgent(agent->m_CrowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    Transform* transform = agent->transform();
    const glm::vec3 position = ToVec(ag->npos);
    agent->m_Velocity = ToVec(ag->vel);
    // Matches what is written to the transform below, so the next step's drift shows just what
    // other code moved.
    agent->m_LastPosition = position;

    if (agent->m_HasPath) {
      // The floor lets an agent with a stopping distance of 0 arrive.
      const float stopAt = std::max(agent->m_StoppingDistance, NavMeshAgent::kArrivalDistance);
      const float approachAt = kFinalApproachRadii * agent->m_Radius;
      // The crowd found the next few corners this update, before the agent moved: measuring
      // along them costs next to nothing and is exact near the end, where arrival is decided.
      const detail::CornerBound bound = detail::MeasureAlongCrowdCorners(*ag);
      // An inexact bound cannot exceed the real distance, so one above both thresholds settles
      // both questions without a longer measure.
      agent->m_RemainingDistance = bound.distance;
      agent->m_RemainingExact = bound.exact;
      // A bound below a threshold may still be a path that winds on beyond it.
      if (!bound.exact && bound.distance <= std::max(stopAt, approachAt)) {
        agent->m_RemainingDistance = ReadRemaining(*agent);
        agent->m_RemainingExact = true;
      }
      const bool approach = agent->m_RemainingDistance < approachAt;
      // Arrival latches: an agent pushed away from its goal stays arrived until SetDestination or
      // ResetPath clears the flag.
      const bool arrived = agent->m_Arrived || agent->m_RemainingDistance <= stopAt;
      if (approach != agent->m_FinalApproach || arrived != agent->m_Arrived) {
        agent->m_FinalApproach = approach;
        agent->m_Arrived = arrived;
        ApplyParams(*agent);
      }
    }

    // The vertical part is dropped so that agents stay upright on slopes, and a purely vertical
    // motion does not turn them.
    const glm::vec3 heading(agent->m_Velocity.x, 0.f, agent->m_Velocity.z);
    if (agent->m_UpdateRotation && glm::dot(heading, heading) > kTurnMinSpeedSq) {
      const glm::quat wanted = Quat::LookRotation(heading);
      const glm::quat turned =
          Quat::RotateTowards(transform->rotation(), wanted, agent->m_AngularSpeed * deltaTime);
      transform->SetPositionAndRotation(position, turned);
    } else {
      transform->SetPosition(position);
    }
  }
  // Runs after the loop because it compares agents with each other and needs positions, velocities
  // and distances from the same step.
  SettleCrowdedArrivals(deltaTime);
}

void NavWorld::SettleCrowdedArrivals(float deltaTime) {
  for (const Handle<NavMeshAgent>& handle : m_Agents) {
    NavMeshAgent* agent = handle.Get();
    if (agent == nullptr) continue;
    // Wanting to move but getting along at less than 0.15 m/s. A single faster step puts the timer
    // back to zero, so the stall has to be unbroken.
    const bool pressing =
        agent->m_CrowdIndex >= 0 && agent->SteeringSpeed() > 0.f &&
        glm::dot(agent->m_Velocity, agent->m_Velocity) < kStallSpeed * kStallSpeed;
    agent->m_StalledSeconds = pressing ? agent->m_StalledSeconds + deltaTime : 0.f;
  }
  // Arrival spreads outward ring by ring, one ring per pass; a pass that settles nobody ends it.
  bool settled = true;
  // This ends because a further pass requires a newly arrived agent, and nothing in the loop takes
  // an arrival back.
  while (settled) {
    settled = false;
    for (const Handle<NavMeshAgent>& handle : m_Agents) {
      NavMeshAgent* agent = handle.Get();
      if (agent == nullptr || agent->m_CrowdIndex < 0 || !agent->m_HasPath || agent->m_Arrived ||
          agent->m_RemainingDistance > kCrowdedArrivalReach) {
        continue;
      }
      for (const Handle<NavMeshAgent>& otherHandle : m_Agents) {
        const NavMeshAgent* other = otherHandle.Get();
        if (other == nullptr || other == agent || !BlockedBy(*agent, *other)) continue;
        agent->m_Arrived = true;
        // Hands the crowd the agent's parameters as they stand after arrival; setting the flag
        // alone does not reach it.
        ApplyParams(*agent);
        settled = true;
        break;
      }
    }
  }
}

// Tells whether `other` is a reason for `agent` to count as arrived. It is not symmetric: the
// stall time and the range in the last test are those of `agent`.
bool NavWorld::BlockedBy(const NavMeshAgent& agent, const NavMeshAgent& other) const {
  // An agent standing about without a path is an obstacle, not part of a crowd gathering at the
  // same point.
  if (other.m_CrowdIndex < 0 || !other.m_HasPath) return false;
  const glm::vec3 ends = other.m_Destination - agent.m_Destination;
  constexpr float kShared = NavMeshAgent::kSharedEndDistance;
  if (glm::dot(ends, ends) > kShared * kShared) return false;
  const glm::vec3 apart = other.m_LastPosition - agent.m_LastPosition;
  const float apartSq = glm::dot(apart, apart);
  // Two agents of radius 0.35 m touch at 0.7 m between centres, plus the slack.
  const float touch = agent.m_Radius + other.m_Radius + NavMeshAgent::kCrowdContactSlack;
  if (apartSq <= touch * touch) {
    // Against one already there, or both reaching over the point: neither gets any closer.
    if (other.m_Arrived) return true;
    // Settles the first arrivals at a shared point, when nobody has the arrived flag yet and each
    // keeps the other off the exact spot.
    if (agent.m_RemainingDistance <= touch && other.m_RemainingDistance <= touch) return true;
  }
  // Kept off by the others' separation without touching: it has pushed for a while, and one of
  // them is within the range the crowd keeps it apart from.
  const float keptApart = agent.m_Radius * detail::kCollisionQueryRadii;
  return agent.m_StalledSeconds >= kCrowdStallSeconds && apartSq <= keptApart * keptApart;
}

}  // namespace engine
