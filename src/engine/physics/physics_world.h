#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/layers.h"

namespace engine {

class Collider;
class ColliderGroup;
class GameObject;
class Transform;

namespace detail {
struct GroupBody;
struct PhysicsAccess;
}  // namespace detail

/// The first surface a ray met.
struct RaycastHit {
  glm::vec3 point{0.f};   // world metres
  glm::vec3 normal{0.f};  // unit, world
  float distance = 0.f;   // metres from the ray origin
  Collider* collider = nullptr;

  GameObject* gameObject() const;
  Transform* transform() const;
  int layer() const;
};

/// The collision and dynamics world of one engine. Queries are immediate, see every enabled
/// collider whose layer is in their mask (triggers included) at its current transform, never
/// allocate, and order their results deterministically. A ray that starts inside a box, sphere
/// or capsule does not hit it (a triangle mesh is a surface: it is hit wherever the ray crosses
/// it). Rigid bodies advance in fixed steps from the engine's physics phase.
class PhysicsWorld {
 public:
  static constexpr float kGravity = -9.81f;  // metres per second squared, along Y

  /// Installs this world as the current one for the running engine and joins its physics
  /// phase. A world created on first use before it hands its colliders over and goes away.
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The installed world of the running engine; created on first use when none was installed.
  /// nullptr without a running engine.
  static PhysicsWorld* Current();

  /// First hit along `direction` (need not be unit) within `maxDistance` metres. False, with
  /// `hit` untouched, on no hit or an unusable ray (zero or non-finite direction, distance not
  /// positive). Hits at equal distances resolve the same way on every run.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit& hit, std::uint32_t mask = Layers::kDefaultRaycastMask);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               std::uint32_t mask = Layers::kDefaultRaycastMask);
  /// True when something on `mask` lies on the segment from `start` to `end`.
  bool Linecast(const glm::vec3& start, const glm::vec3& end,
                std::uint32_t mask = Layers::kDefaultRaycastMask);
  bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                std::uint32_t mask = Layers::kDefaultRaycastMask);

  /// Colliders overlapping or touching the sphere, written to `results` in ascending id order;
  /// returns how many were written. When more overlap than `results` holds, the lowest ids are
  /// kept. A negative or non-finite radius finds nothing.
  int OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                    std::span<Collider*> results);
  /// As OverlapSphere for a box of `halfExtents` (metres), world-aligned unless rotated.
  int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, std::uint32_t mask,
                 std::span<Collider*> results, const glm::quat& rotation = {1.f, 0.f, 0.f, 0.f});

  /// One fixed step of `seconds` of the rigid bodies (the engine's physics phase calls it).
  void Step(float seconds);

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& gravity);

  /// Registered colliders (enabled in active objects).
  int colliderCount() const;
  /// Broadphase pairs the dynamics test each step. Only pairs with a simulated rigid body in
  /// them are kept: static, kinematic and trigger colliders never meet each other there (queries
  /// see them all the same). For tests and the overlay.
  int pairCount() const;
  /// Entries in the broadphase: a collider group counts once, however many members it has.
  int bodyCount() const;

  // Which layers collide: every pair does until ignored. The matrix is shared by every world;
  // it decides rigid body contacts and what blocks a character controller, never queries.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// The layers that `layer` collides with.
  static std::uint32_t LayerCollisionMask(int layer);
  static void ResetLayerCollisionMatrix();

  struct Impl;

 private:
  friend class Collider;
  friend class ColliderGroup;
  friend class Rigidbody;
  friend class CharacterController;
  friend struct detail::PhysicsAccess;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void RegisterGroup(ColliderGroup& group);
  void UnregisterGroup(ColliderGroup& group);
  /// The group `collider` belongs in: the nearest registered one at or above its object.
  detail::GroupBody* GroupFor(Collider& collider);
  /// Pushes moved transforms of non-static colliders into Bullet.
  void SyncMoving();
  void KeepMovingBodiesFiledAsMoving();
  void RefreshFilters();
  /// Simulated bodies move their objects after a step.
  void MoveSimulatedObjects();
  /// Compares this step's touching pairs with the last step's and queues the contact begins.
  void TrackContacts();
  void NoteContact(Collider& self, Collider& other);
  void FireContactEvents();

  std::unique_ptr<Impl> m_Impl;

  static std::array<std::uint32_t, Layers::kCount>& CollisionMatrix();
};

}  // namespace engine
