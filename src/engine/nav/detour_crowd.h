#pragma once

#include <DetourCrowd.h>

// What the navigation wrapper and anything measured against it share about the Detour crowd.
namespace engine::detail {

inline constexpr unsigned char kMovingFlags = DT_CROWD_ANTICIPATE_TURNS |
                                              DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                              DT_CROWD_OPTIMIZE_VIS;
// Avoidance steers clear of the navmesh border by a radius more than the bake already did, so
// an end on the border (a wall, a partial path's end) would never be reached with it on.
inline constexpr unsigned char kApproachFlags = kMovingFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE;
// A halted agent still keeps its distance from others but does not sample avoidance
// velocities, which need a speed to sample around.
inline constexpr unsigned char kHaltedFlags = DT_CROWD_SEPARATION;

/// The avoidance every crowd of ours samples with (slot 0). Anything measured against the raw
/// crowd takes it from here, so the comparison stays like for like.
dtObstacleAvoidanceParams CrowdAvoidanceParams();

/// Agent radii within which the crowd looks for neighbours to avoid and keep apart from.
inline constexpr float kCollisionQueryRadii = 12.f;

/// Crowd parameters for an agent of `radius` and `height` (metres) steering at up to
/// `steeringSpeed` (m/s, 0 when halted) with `acceleration` (m/s²).
dtCrowdAgentParams CrowdAgentParams(float radius, float height, float acceleration,
                                    float steeringSpeed, unsigned char updateFlags);

struct CornerBound {
  float distance;  // metres; never more than the path's length
  bool exact;      // the corners reach the path's end
};

/// Metres from the agent along the corners the crowd found for it in its last update, then in
/// a straight line to the corridor's end when they stop short of it: exact when they reach the
/// end, a lower bound otherwise.
CornerBound MeasureAlongCrowdCorners(const dtCrowdAgent& agent);

}  // namespace engine::detail
