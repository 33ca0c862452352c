#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct GroupBody;
struct PhysicsAccess;
}  // namespace detail

/// Makes the box, sphere and capsule colliders on its object and below it one query-only body:
/// a single broadphase entry however many members it has, brought up to date once per query or
/// physics step after any member moved. Queries see every member as before, on the member's
/// own layer and reported as that collider. Members never collide with anything: they make no
/// rigid body contact and block no character controller. Meant for an actor's hit boxes.
///
/// Colliders with a Rigidbody, character controllers and mesh colliders stay on their own. A
/// collider joins the nearest enabled group above it (or on its own object) when either of
/// them is enabled, and leaves when either is disabled.
class ColliderGroup : public Component {
 public:
  ColliderGroup();
  ~ColliderGroup() override;

  /// Colliders in the group now.
  int memberCount() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::PhysicsAccess;

  std::unique_ptr<detail::GroupBody> m_Body;
  PhysicsWorld* m_World = nullptr;  // set while registered
};

}  // namespace engine
