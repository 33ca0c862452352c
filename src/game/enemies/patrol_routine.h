#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {
class JsonValue;
class PrefabRegistry;
class Scene;
}  // namespace engine

namespace game {

/// A patrol route: waypoints walked in order, looping from the last back to the first. A level
/// lists its routes as data; a route without a waypoint is refused when the level loads, so a
/// route that exists always has at least one.
class PatrolRoutine final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "PatrolRoute";
  /// Within this of a waypoint (0.1 m) a position counts as standing on it.
  static constexpr float kOnWayPointSqr = 0.01f;  // square metres

  /// Registers the level prefab: {"id": "R1", "wayPoints": [[x, y, z], ...]}.
  static void Register(engine::PrefabRegistry& prefabs);
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);

  /// The route's name in the level, which enemies refer to it by.
  std::string id;
  /// World positions in walking order.
  std::vector<glm::vec3> wayPoints;

  /// The waypoint after the one `curTargetPos` stands on (the first after the last); the first
  /// when it stands on none. With a single waypoint, always that one.
  glm::vec3 GetNextPatrolPoint(const glm::vec3& curTargetPos) const;
  /// The waypoint nearest `curPos`; on an exact tie the later one in walking order.
  glm::vec3 GetClosetPatrolPoint(const glm::vec3& curPos) const;
};

/// The route named `id` in `scene`, or nullptr. Walks the hierarchy: for spawning, not per frame.
PatrolRoutine* FindPatrolRoutine(const engine::Scene& scene, std::string_view id);

}  // namespace game
