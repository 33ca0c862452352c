#pragma once

#include <glm/vec3.hpp>

#include "engine/nav/nav_world.h"
#include "engine/scene/component.h"

namespace engine {

/// Moves its object along a navmesh path, avoiding other agents. Paths are computed inside
/// SetDestination, so remainingDistance and hasPath are valid as soon as it returns (also
/// while stopped) and pathPending is always false. Each navigation phase the agent steers
/// along its path at up to `speed`, writes its object's position (on the navmesh surface) and,
/// with updateRotation, turns the object toward its velocity at up to `angularSpeed`.
///
/// Disabling the agent or deactivating its object takes it off the navmesh; enabling it again
/// places it at the object's position with the same destination, speed and stopped flag.
/// Moving the object's transform from outside counts as a Warp to that position.
class NavMeshAgent final : public Component {
 public:
  /// An agent stops once this close to its path's end, even with a smaller stoppingDistance.
  static constexpr float kArrivalDistance = 0.05f;  // metres
  /// Ends closer than this count as one point when agents crowd onto it.
  static constexpr float kSharedEndDistance = 0.25f;  // metres
  /// Bodies this much farther apart than their radii still count as touching in a crowd.
  static constexpr float kCrowdContactSlack = 0.15f;  // metres

  /// Computes the path from the agent's position to `target` (snapped to the navmesh) and
  /// starts following it unless stopped. An unreachable target gives the partial path to the
  /// nearest reachable point (pathStatus Partial). False, with the previous path kept, when the
  /// agent is not on a navmesh or no polygon lies near the target.
  bool SetDestination(const glm::vec3& target);
  /// The last destination asked for (not snapped).
  const glm::vec3& destination() const { return m_Destination; }
  /// Clears the path; the agent slows to a halt.
  void ResetPath();
  /// Moves the agent to the navmesh point nearest `position` and re-plans to the destination
  /// it had. False (nothing moved) when no polygon lies near.
  bool Warp(const glm::vec3& position);

  bool hasPath() const { return m_HasPath; }
  bool pathPending() const { return false; }
  NavPathStatus pathStatus() const { return m_PathStatus; }
  /// Metres along the path from the agent to the path's end; 0 without a path.
  float remainingDistance() const;
  /// Has stopped at its path's end: within the stopping distance of it, or, where several
  /// agents were sent to one point, against another that has arrived there (only one body fits
  /// on a point). Cleared by the next SetDestination or ResetPath. remainingDistance stays
  /// the honest distance either way.
  bool hasArrived() const { return m_HasPath && m_Arrived; }
  /// World velocity in metres per second, as of the last navigation step.
  const glm::vec3& velocity() const { return m_Velocity; }
  /// On a navmesh and placed on a polygon.
  bool isOnNavMesh() const;

  float speed() const { return m_Speed; }
  void SetSpeed(float metresPerSecond);
  /// A stopped agent keeps its path and decelerates to a halt; SetDestination still plans.
  bool isStopped() const { return m_IsStopped; }
  void SetIsStopped(bool stopped);
  float stoppingDistance() const { return m_StoppingDistance; }
  void SetStoppingDistance(float metres);
  float acceleration() const { return m_Acceleration; }
  void SetAcceleration(float metresPerSecondSquared);
  float angularSpeed() const { return m_AngularSpeed; }
  void SetAngularSpeed(float degreesPerSecond);
  bool updateRotation() const { return m_UpdateRotation; }
  void SetUpdateRotation(bool update) { m_UpdateRotation = update; }
  float radius() const { return m_Radius; }
  /// Clamped to (0, NavWorld::kMaxAgentRadius].
  void SetRadius(float metres);
  float height() const { return m_Height; }
  void SetHeight(float metres);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;

  // Speed the crowd is told to steer at: 0 while stopped, arrived or without a path.
  float SteeringSpeed() const;

  NavWorld* m_World = nullptr;  // set while registered
  int m_CrowdIndex = -1;        // slot in the world's crowd, -1 when not on a navmesh

  float m_Speed = 3.5f;            // metres per second
  float m_Acceleration = 8.f;      // metres per second squared
  float m_AngularSpeed = 120.f;    // degrees per second
  float m_StoppingDistance = 0.f;  // metres
  float m_Radius = 0.35f;          // metres
  float m_Height = 1.8f;           // metres
  bool m_UpdateRotation = true;
  bool m_IsStopped = false;

  glm::vec3 m_Destination{0.f};
  glm::vec3 m_Velocity{0.f};
  glm::vec3 m_LastPosition{0.f};  // where the last step put the object
  // A navigation step measures only the corners the crowd steers by; a path that winds on past
  // them is measured in full when someone asks.
  mutable float m_RemainingDistance = 0.f;
  mutable bool m_RemainingExact = true;
  NavPathStatus m_PathStatus = NavPathStatus::Invalid;
  bool m_HasPath = false;
  bool m_Arrived = false;
  bool m_OffMeshReported = false;  // warned that it is off the navmesh since last placed on it
  bool m_FinalApproach = false;    // near the path's end: steering straight, without avoidance
  float m_StalledSeconds = 0.f;    // seconds steering without getting anywhere
};

}  // namespace engine
