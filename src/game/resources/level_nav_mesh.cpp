#include "game/resources/level_nav_mesh.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/resources/game_layers.h"

namespace game {

void LevelNavMesh::Start() {
  engine::NavWorld* nav = engine::NavWorld::Current();
  if (nav == nullptr) {
    engine::Log::Info("LevelNavMesh: no navigation world; the level gets no navmesh");
    return;
  }
  engine::NavGeometry geometry;
  std::vector<engine::BoxCollider*> boxes;
  for (engine::GameObject* root : gameObject()->scene()->roots()) {
    root->GetComponentsInChildren(boxes);
  }
  m_BoxCount = 0;
  for (const engine::BoxCollider* box : boxes) {
    const engine::GameObject* object = box->gameObject();
    if (object->layer() != GameLayers::kObstacle || box->isTrigger()) continue;
    const engine::Transform* t = object->transform();
    geometry.AddBox(t->TransformPoint(box->center()), box->size() * t->lossyScale() * 0.5f,
                    t->rotation());
    ++m_BoxCount;
  }
  if (nav->LoadNavMesh(geometry) == engine::NavMeshSource::None) {
    engine::Log::Error("LevelNavMesh: the level's navmesh could not be built");
  }
}

}  // namespace game
