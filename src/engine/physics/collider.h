#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderBody;
struct PhysicsAccess;
}  // namespace detail

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// Base of the collision shapes placed on scene objects. A collider takes part in queries and
/// in the dynamics world while it is enabled in an active object, on its object's layer.
///
/// Moving colliders (the default) re-read their transform before every query and physics step,
/// so queries always see current transforms. A static collider (`SetStatic(true)`, and every
/// MeshCollider) reads its transform and layer only when it is enabled, made static, or told to
/// with SyncTransform(): level geometry costs nothing per query that way.
class Collider : public Component {
 public:
  ~Collider() override;

  /// Creation serial across the process run; query results are sorted by it so runs repeat.
  std::uint32_t id() const { return m_Id; }
  ColliderShape shape() const { return m_Shape; }

  /// A trigger is seen by queries but never pushes anything nor blocks a character controller.
  bool isTrigger() const { return m_IsTrigger; }
  void SetTrigger(bool trigger);

  bool isStatic() const { return m_IsStatic; }
  void SetStatic(bool isStatic);
  /// Re-reads the transform now (needed only for a static collider that was moved).
  void SyncTransform();

  /// Offset of the shape from the object's origin, in local space (metres before scaling).
  const glm::vec3& center() const { return m_Center; }
  void SetCenter(const glm::vec3& center);

  /// The Rigidbody on the same object driving this collider, or nullptr.
  Rigidbody* attachedRigidbody() const;

 protected:
  explicit Collider(ColliderShape shape);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Shape parameters changed: the Bullet shape is rebuilt at the next sync.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class CharacterController;
  friend struct detail::ColliderBody;
  friend struct detail::PhysicsAccess;

  std::unique_ptr<detail::ColliderBody> m_Body;
  PhysicsWorld* m_World = nullptr;  // set while registered
  Rigidbody* m_Rigidbody = nullptr;
  glm::vec3 m_Center{0.f};
  std::uint32_t m_Id;
  ColliderShape m_Shape;
  bool m_IsTrigger = false;
  bool m_IsStatic = false;
  bool m_ShapeDirty = true;
};

/// An oriented box; `size` is the full edge lengths in local metres.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  const glm::vec3& size() const { return m_Size; }
  /// Negative components are taken as their magnitude.
  void SetSize(const glm::vec3& size);

 private:
  glm::vec3 m_Size{1.f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  /// Local metres, scaled by the largest axis of the object's scale.
  float radius() const { return m_Radius; }
  void SetRadius(float radius);

 private:
  float m_Radius = 0.5f;
};

/// A capsule along a local axis (0 X, 1 Y, 2 Z); `height` includes both caps and is never less
/// than twice the radius.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius() const { return m_Radius; }
  void SetRadius(float radius);
  float height() const { return m_Height; }
  void SetHeight(float height);
  int direction() const { return m_Direction; }
  /// Out-of-range values are refused (logged).
  void SetDirection(int axis);

 private:
  float m_Radius = 0.5f;
  float m_Height = 2.f;
  int m_Direction = 1;
};

/// A static triangle mesh for level geometry. The collider keeps its own copy of the data.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  /// `indices` holds three vertex indices per triangle. Refused (logged, false, the previous
  /// mesh kept) when the count is not a multiple of three or an index is out of range.
  bool SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
  int triangleCount() const { return static_cast<int>(m_Indices.size() / 3); }
  /// The mesh as last accepted by SetMesh, in the object's local space (metres before scaling);
  /// empty until then.
  const std::vector<glm::vec3>& vertices() const { return m_Vertices; }
  /// Three indices into vertices() per triangle, every one in range.
  const std::vector<int>& indices() const { return m_Indices; }

 private:
  friend struct detail::PhysicsAccess;
  std::vector<glm::vec3> m_Vertices;
  std::vector<int> m_Indices;
};

}  // namespace engine
