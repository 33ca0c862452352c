/*
 * Registers a collider group with the current PhysicsWorld while it is enabled, and sets up the
 * single Bullet object that stands for the group, a kinematic one without contact response.
 */
#include "engine/physics/collider_group.h"

#include "engine/base/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

ColliderGroup::ColliderGroup() : m_Body(std::make_unique<detail::GroupBody>(*this)) {}

ColliderGroup::~ColliderGroup() {
  if (m_World != nullptr) m_World->UnregisterGroup(*this);
}

int ColliderGroup::memberCount() const {
  return static_cast<int>(m_Body->members.size());
}

void ColliderGroup::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (world == nullptr) {
    Log::Error("physics: collider group enabled without a running engine; it stays out");
    return;
  }
  world->RegisterGroup(*this);
}

void ColliderGroup::OnDisable() {
  if (m_World != nullptr) m_World->UnregisterGroup(*this);
}

namespace detail {

GroupBody::GroupBody(ColliderGroup& group) : owner(group) {
  object.setCollisionShape(&shape);
  object.setUserPointer(this);
  // The user pointer here is a GroupBody, whereas a single collider's body stores its Collider, so
  // this index must be checked before the pointer is cast.
  object.setUserIndex(kGroupObject);
  object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Never active, so a physics step never recomputes its bounds from the empty shape.
  object.setActivationState(DISABLE_SIMULATION);
}

}  // namespace detail
}  // namespace engine
