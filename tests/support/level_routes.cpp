/*
 * Reads patrol waypoints from the parameters of the level's PatrolRoute prefab instances, not from
 * built route objects. Instances are gathered from all roots first, then filtered by prefab name,
 * so the points keep instance order.
 */
#include "support/level_routes.h"

#include <cstddef>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace testing_support {

std::vector<glm::vec3> LevelRouteWaypoints(const engine::Scene& level) {
  std::vector<engine::PrefabInstance*> instances;
  // The calls share one vector, so each must add to it.
  for (engine::GameObject* root : level.roots()) root->GetComponentsInChildren(instances, true);
  std::vector<glm::vec3> points;
  for (const engine::PrefabInstance* instance : instances) {
    if (instance->prefabName() != "PatrolRoute") continue;
    const engine::JsonValue wayPoints = instance->params().value["wayPoints"];
    for (std::size_t i = 0; i < wayPoints.Size(); ++i) {
      points.push_back(engine::SceneFile::ReadVector3(wayPoints[i], glm::vec3(0.f)));
    }
  }
  return points;
}

}  // namespace testing_support
