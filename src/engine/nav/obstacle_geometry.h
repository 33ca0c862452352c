#pragma once

#include "engine/nav/nav_mesh_builder.h"

namespace engine {

class Scene;

/// What CollectObstacleGeometry took from a scene.
struct ObstacleCollection {
  int boxes = 0;   // box colliders added
  int meshes = 0;  // mesh colliders added (an empty mesh counts, adding no triangle)
};

/// Appends to `out` the world-space shape of every solid box and mesh collider on the
/// "Obstacle" layer that is enabled in an active object of `scene`, in hierarchy order, so equal
/// scenes give equal geometry (and the same navmesh cache). Meshes are placed exactly as the
/// physics world places them and keep their triangles' winding, so a floor must face up to be
/// walked on. Triggers, other layers, spheres and capsules are left out. Logs a warning and
/// collects nothing when no layer is named "Obstacle".
ObstacleCollection CollectObstacleGeometry(const Scene& scene, NavGeometry& out);

}  // namespace engine
