/*
 * Holds an agent's tuning and path state and leaves the path work to the NavWorld it is registered
 * with. Enabling registers it with the current world and disabling unregisters it; m_World may be
 * null, so calls through it check first. Setters clean and store a value, then have the world
 * apply it where the crowd steers by it.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Negative or non-finite tuning values would poison the crowd's integration.
float NonNegative(float value) {
  // The finite test comes first because std::max(NaN, 0) would return the NaN. Infinity also
  // becomes 0, not a large value.
  return std::isfinite(value) ? std::max(value, 0.f) : 0.f;
}

}  // namespace

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  // m_Destination changes only once the world accepts the target, so a refused call keeps the old
  // one.
  if (m_World == nullptr || !m_World->SetDestination(*this, target)) return false;
  m_Destination = target;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (m_World != nullptr) {
    m_World->ResetPath(*this);
    return;
  }
  m_HasPath = false;
  m_Arrived = false;
  m_RemainingDistance = 0.f;
  m_RemainingExact = true;
  m_PathStatus = NavPathStatus::Invalid;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  return m_World != nullptr && m_World->Warp(*this, position);
}

float NavMeshAgent::remainingDistance() const {
  // The first read of an inexact distance asks the world and caches the answer for later reads.
  if (!m_RemainingExact && m_World != nullptr) {
    m_RemainingDistance = m_World->ReadRemaining(*this);
    m_RemainingExact = true;
  }
  return m_RemainingDistance;
}

bool NavMeshAgent::isOnNavMesh() const {
  return m_World != nullptr && m_CrowdIndex >= 0 && m_World->IsWalking(*this);
}

float NavMeshAgent::SteeringSpeed() const {
  return m_IsStopped || m_Arrived || !m_HasPath ? 0.f : m_Speed;
}

void NavMeshAgent::SetSpeed(float metresPerSecond) {
  m_Speed = NonNegative(metresPerSecond);
  if (m_World != nullptr) m_World->ApplyParams(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  m_IsStopped = stopped;
  if (m_World != nullptr) m_World->ApplyParams(*this);
}

void NavMeshAgent::SetStoppingDistance(float metres) {
  // Not pushed to the world, since CrowdAgentParams takes no stopping distance.
  m_StoppingDistance = NonNegative(metres);
}

void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
  m_Acceleration = NonNegative(metresPerSecondSquared);
  if (m_World != nullptr) m_World->ApplyParams(*this);
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
  m_AngularSpeed = NonNegative(degreesPerSecond);
}

void NavMeshAgent::SetRadius(float metres) {
  m_Radius = std::clamp(NonNegative(metres), 0.01f, NavWorld::kMaxAgentRadius);
  if (m_World != nullptr) m_World->ApplyParams(*this);
}

void NavMeshAgent::SetHeight(float metres) {
  m_Height = std::max(NonNegative(metres), 0.01f);
  if (m_World != nullptr) m_World->ApplyParams(*this);
}

void NavMeshAgent::OnEnable() {
  if (NavWorld* world = NavWorld::Current()) world->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (m_World != nullptr) m_World->Unregister(*this);
}

}  // namespace engine
