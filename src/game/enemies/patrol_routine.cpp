/*
 * Builds patrol routes from level data and answers which waypoint a walker should head for. Build
 * checks the id and the waypoint array before adding the component, so refused data leaves no
 * PatrolRoutine on the object. The two queries remember no progress: each scans wayPoints from the
 * position it is given. FindPatrolRoutine links a spawn point's route id to the component.
 */
#include "game/enemies/patrol_routine.h"

#include <cstddef>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/base/vector.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace game {

void PatrolRoutine::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &PatrolRoutine::Build);
}

bool PatrolRoutine::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"id", "wayPoints"});
  const engine::JsonValue refused =
      params.WithConsequence("route refused; its enemies rest in Idle");
  const std::string id = refused.RequireString("id", "");
  const engine::JsonValue points = refused.RequireArray("wayPoints");
  if (id.empty() || !points.Exists()) return false;
  if (points.Size() == 0) {
    // An empty route would leave its walkers nowhere to go; they stand still instead.
    refused["wayPoints"].Error("must hold at least one waypoint", false);
    return false;
  }
  auto* routine = root.AddComponent<PatrolRoutine>();
  routine->id = id;
  routine->wayPoints.reserve(points.Size());
  for (std::size_t i = 0; i < points.Size(); ++i) {
    routine->wayPoints.push_back(engine::SceneFile::ReadVector3(points[i], glm::vec3(0.f)));
  }
  return true;
}

glm::vec3 PatrolRoutine::GetNextPatrolPoint(const glm::vec3& curTargetPos) const {
  if (wayPoints.empty()) return curTargetPos;
  for (std::size_t i = 0; i < wayPoints.size(); ++i) {
    // A target 0.05 m off gives 0.0025, under 0.01, so it counts as on the waypoint. The first
    // match in list order wins; on the last of three waypoints, (2 + 1) % 3 leads back to index 0.
    if (engine::Vector3::SqrMagnitude(wayPoints[i] - curTargetPos) < kOnWayPointSqr) {
      return wayPoints[(i + 1) % wayPoints.size()];
    }
  }
  return wayPoints.front();
}

glm::vec3 PatrolRoutine::GetClosetPatrolPoint(const glm::vec3& curPos) const {
  if (wayPoints.empty()) return curPos;
  std::size_t closest = 0;
  float closestSqr = engine::Vector3::SqrMagnitude(wayPoints[0] - curPos);
  for (std::size_t i = 1; i < wayPoints.size(); ++i) {
    const float sqr = engine::Vector3::SqrMagnitude(wayPoints[i] - curPos);
    if (sqr <= closestSqr) {
      closest = i;
      closestSqr = sqr;
    }
  }
  return wayPoints[closest];
}

PatrolRoutine* FindPatrolRoutine(const engine::Scene& scene, std::string_view id) {
  std::vector<PatrolRoutine*> routines;
  for (const engine::GameObject* root : scene.roots())
    root->GetComponentsInChildren(routines, true);
  // If two routes share an id, the first one collected wins.
  for (PatrolRoutine* routine : routines) {
    if (routine->id == id) return routine;
  }
  return nullptr;
}

}  // namespace game
