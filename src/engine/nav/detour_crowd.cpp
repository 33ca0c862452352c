#include "engine/nav/detour_crowd.h"

#include <DetourCommon.h>

namespace engine::detail {

dtObstacleAvoidanceParams CrowdAvoidanceParams() {
  // Our own tuning rather than the library's defaults, so behaviour does not shift with its
  // version. A coarser velocity search than the default keeps 128 agents affordable.
  dtObstacleAvoidanceParams avoidance{};
  avoidance.velBias = 0.4f;
  avoidance.weightDesVel = 2.f;
  avoidance.weightCurVel = 0.75f;
  avoidance.weightSide = 0.75f;
  avoidance.weightToi = 2.5f;
  avoidance.horizTime = 2.5f;  // seconds looked ahead for collisions
  avoidance.gridSize = 33;
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  return avoidance;
}

dtCrowdAgentParams CrowdAgentParams(float radius, float height, float acceleration,
                                    float steeringSpeed, unsigned char updateFlags) {
  dtCrowdAgentParams params{};
  params.radius = radius;
  params.height = height;
  params.maxAcceleration = acceleration;
  params.maxSpeed = steeringSpeed;
  params.collisionQueryRange = radius * kCollisionQueryRadii;
  params.pathOptimizationRange = radius * 30.f;
  params.separationWeight = 2.f;
  params.updateFlags = updateFlags;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  return params;
}

CornerBound MeasureAlongCrowdCorners(const dtCrowdAgent& agent) {
  float distance = 0.f;
  const float* from = agent.npos;
  for (int i = 0; i < agent.ncorners; ++i) {
    distance += dtVdist(from, &agent.cornerVerts[i * 3]);
    from = &agent.cornerVerts[i * 3];
  }
  if (agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) != 0) {
    return {distance, true};
  }
  return {distance + dtVdist(from, agent.corridor.getTarget()), agent.ncorners == 0};
}

}  // namespace engine::detail
