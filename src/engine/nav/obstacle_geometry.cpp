/*
 * Turns a scene's level colliders into navmesh input. It resolves the layer, gathers colliders
 * root by root, then filters them and appends each box or mesh to the caller's geometry, counting
 * what it added.
 */
#include "engine/nav/obstacle_geometry.h"

#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

namespace engine {

ObstacleCollection CollectObstacleGeometry(const Scene& scene, NavGeometry& out) {
  ObstacleCollection collected;
  const int obstacleLayer = Layers::NameToLayer("Obstacle");
  // A negative index means the name is unknown; `out` stays untouched and both counts are zero.
  if (obstacleLayer < 0) {
    Log::Warning("NavMesh: no layer is named \"Obstacle\"; no obstacle geometry collected");
    return collected;
  }
  std::vector<Collider*> colliders;
  for (const GameObject* root : scene.roots()) root->GetComponentsInChildren<Collider>(colliders);
  for (const Collider* collider : colliders) {
    const GameObject* object = collider->gameObject();
    if (object->layer() != obstacleLayer || !collider->enabled() || collider->isTrigger()) continue;
    const Transform* transform = object->transform();
    switch (collider->shape()) {
      case ColliderShape::Box: {
        const auto* box = static_cast<const BoxCollider*>(collider);
        // Mirrored scales would give negative extents, hence the abs: size (2, 1, 4) at scale (-1,
        // 1, 1) gives half extents (1, 0.5, 2).
        const glm::vec3 half = glm::abs(box->size() * transform->lossyScale()) * 0.5f;
        out.AddBox(transform->TransformPoint(box->center()), half, transform->rotation());
        ++collected.boxes;
        break;
      }
      case ColliderShape::Mesh: {
        const auto* mesh = static_cast<const MeshCollider*>(collider);
        // The same placement the physics world gives the shape, so agents walk where the
        // player collides.
        const glm::mat4 localToWorld =
            glm::translate(glm::mat4(1.f), transform->TransformPoint(mesh->center())) *
            glm::mat4_cast(transform->rotation()) *
            glm::scale(glm::mat4(1.f), glm::abs(transform->lossyScale()));
        // The matrix takes the absolute scale, so a mirrored transform does not flip the
        // triangles' winding. The collider's centre is already in the translation, through
        // TransformPoint.
        out.AddMesh(mesh->vertices(), mesh->indices(), localToWorld);
        ++collected.meshes;
        break;
      }
      case ColliderShape::Sphere:
      case ColliderShape::Capsule:
        break;  // props and bodies, not level structure
    }
  }
  return collected;
}

}  // namespace engine
