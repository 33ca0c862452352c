#pragma once

#include "engine/nav/nav_mesh_builder.h"

namespace engine {

class Scene;

/// What CollectObstacleGeometry took from a scene.
struct ObstacleCollection {
  int boxes = 0;         // box colliders added
  int unreadMeshes = 0;  // mesh colliders whose triangles the physics API does not expose yet
};

/// Appends to `out` the world-space shape of every solid collider on the "Obstacle" layer that
/// is enabled in an active object of `scene`, in hierarchy order, so equal scenes give equal
/// geometry (and the same navmesh cache). Triggers and other layers are left out. Logs a
/// warning when mesh colliders had to be skipped; the level loader then adds their triangles
/// itself with NavGeometry::AddMesh.
ObstacleCollection CollectObstacleGeometry(const Scene& scene, NavGeometry& out);

}  // namespace engine
