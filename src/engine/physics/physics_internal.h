#pragma once

// Private to the physics folder: the only place besides its .cpp files that sees Bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/transform.h"

namespace engine {

class Collider;
class ColliderGroup;
class Rigidbody;
enum class ColliderShape : std::uint8_t;
class PhysicsWorld;

namespace detail {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

/// Plain description of a collider's Bullet shape in world units (scale applied).
struct ShapeParams {
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float height = 2.f;  // capsule, caps included
  int axis = 1;

  bool operator==(const ShapeParams&) const = default;
};

/// Marks the broadphase object of a ColliderGroup (colliders' own bodies keep Bullet's -1).
inline constexpr int kGroupObject = 0x67727570;

/// The Bullet side of a collider group: one broadphase entry spanning its members' bounds.
/// Its mask is nothing, so it never pairs, and it is never simulated, so Bullet never reads its
/// shape; its group bits are its members' layers, so a query on none of them skips it whole.
/// Queries that reach it test the members' own bodies, which stay out of the world, exactly as
/// they would test those bodies standing alone.
struct GroupBody {
  explicit GroupBody(ColliderGroup& owner);

  ColliderGroup& owner;
  btEmptyShape shape;
  btCollisionObject object;
  std::vector<Collider*> members;
  int dirtyIndex = -1;  // in the world's list of groups whose bounds are due, or -1
  bool inWorld = false;
};

/// The Bullet side of a collider. Every collider is a btRigidBody: massless (static or
/// kinematic) unless a non-kinematic Rigidbody drives it.
struct ColliderBody final : Transform::PoseWatcher {
  explicit ColliderBody(Collider& owner);
  ~ColliderBody() override;

  /// Queues the collider for the next re-read (moving colliders watch their transform).
  void OnPoseChanged() override;

  Collider& owner;
  std::unique_ptr<btCollisionShape> shape;
  ShapeParams shapeParams;  // what `shape` was built from (box, sphere, capsule)
  // The shape before the last rebuild, kept so toggling between two sizes (a crouch and a
  // stand) builds each once and never reaches the heap again.
  std::unique_ptr<btCollisionShape> spare;
  ShapeParams spareParams;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btRigidBody> body;
  glm::mat4 synced{0.f};  // the object's world matrix last pushed to Bullet
  glm::vec3 shapeScale{0.f};
  int layer = -1;
  int registeredIndex = -1;
  int movingIndex = -1;
  int pendingIndex = -1;             // in the world's queue of colliders to re-read, or -1
  GroupBody* group = nullptr;        // set for a member of a collider group
  int memberIndex = -1;              // in the group's members
  btVector3 aabbMin{0.f, 0.f, 0.f};  // a member's world bounds, kept by its sync
  btVector3 aabbMax{0.f, 0.f, 0.f};
  bool watching = false;  // linked into its transform's watchers
  bool inWorld = false;
};

/// Internal operations shared by the physics components and the world.
struct PhysicsAccess {
  static ShapeParams Params(const Collider& collider, const glm::vec3& scale);
  static ShapeParams CapsuleParams(float radius, float height, int axis, const glm::vec3& scale);
  /// Rebuilds the shape for `scale`, reusing the current or the spare one when it fits. The body
  /// must be out of the world unless it is neither simulated nor a mesh.
  static void BuildShape(Collider& collider, const glm::vec3& scale);
  /// A box, sphere or capsule shape of `params`.
  static std::unique_ptr<btCollisionShape> MakeShape(ColliderShape kind, const ShapeParams& params);
  /// Bullet's contactTest without the stack it allocates on every call.
  static void ContactTest(Collider& collider, btCollisionWorld::ContactResultCallback& callback);
  /// World transform of the shape from the object's transform and the collider's centre.
  static btTransform ShapeTransform(const Collider& collider);
  /// Pushes a changed transform (or shape) into Bullet; true when anything changed.
  static bool Sync(Collider& collider, bool force);
  /// Sets mass, flags and filters from the collider and its rigid body.
  static void ConfigureBody(Collider& collider);
  static bool IsSimulated(const Collider& collider);
  /// A box, sphere or capsule contains the world point (meshes never do).
  static bool ContainsPoint(const Collider& collider, const btVector3& point);
  /// The collider of a body; nullptr for a group's object, which stands for several.
  static Collider* FromObject(const btCollisionObject* object) {
    return object && object->getUserIndex() != kGroupObject
               ? static_cast<Collider*>(object->getUserPointer())
               : nullptr;
  }
  static GroupBody* GroupFromObject(const btCollisionObject* object) {
    return object && object->getUserIndex() == kGroupObject
               ? static_cast<GroupBody*>(object->getUserPointer())
               : nullptr;
  }
  /// A member moved or changed shape: its bounds follow now, the group's at the next re-read.
  static void SyncMember(Collider& collider);
  static const ColliderBody& State(const Collider& collider);
  /// Recomputes the group's layer bits from its members.
  static void RefreshGroupLayers(GroupBody& group);
  static void MarkGroupDirty(GroupBody& group, PhysicsWorld& world);
  static btDiscreteDynamicsWorld& World(Collider& collider);
  static btRigidBody* Body(Collider& collider);
  static bool InWorld(const Collider& collider);
  /// Files a registered collider anew as moving or static and reconfigures its body.
  static void Reregister(Collider& collider, PhysicsWorld& world);
  static void BindRigidbody(Rigidbody& body, Collider& collider);
  static void SyncWorld(PhysicsWorld& world);
  static void QueueSync(Collider& collider);
};

}  // namespace detail
}  // namespace engine
