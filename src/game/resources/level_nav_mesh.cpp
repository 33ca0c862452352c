/*
 * Collects the scene's obstacle geometry once, when the component starts, and hands it to the
 * current navigation world to be turned into a navmesh.
 */
#include "game/resources/level_nav_mesh.h"

#include "engine/base/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/obstacle_geometry.h"
#include "engine/scene/game_object.h"

namespace game {

void LevelNavMesh::Start() {
  engine::NavWorld* nav = engine::NavWorld::Current();
  if (nav == nullptr) {
    engine::Log::Info("LevelNavMesh: no navigation world; the level gets no navmesh");
    return;
  }
  // The same collection the physics world sees: enabled, solid boxes and meshes on "Obstacle".
  engine::NavGeometry geometry;
  const engine::ObstacleCollection collected =
      engine::CollectObstacleGeometry(*gameObject()->scene(), geometry);
  // The counts are stored before the bake is tried, so they tell what was collected even when no
  // navmesh comes of it.
  m_BoxCount = collected.boxes;
  m_MeshCount = collected.meshes;
  if (nav->LoadNavMesh(geometry) == engine::NavMeshSource::None) {
    engine::Log::Error("LevelNavMesh: the level's navmesh could not be built");
  }
}

}  // namespace game
