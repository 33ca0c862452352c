/*
 * Ties a rigid body component to a collider on its object and passes its settings and pushes on to
 * that collider's Bullet body. Enabling and disabling set or clear the collider's back pointer and
 * register it again, since that pointer decides whether the world files it as moving. Setting
 * changes go through Rebind, which configures the existing body in place. Velocity and force calls
 * go through SimulatedBody and have no effect while it returns null.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

// A collider that is registered re-registers so the world files it as moving or static anew.
void Reregister(Collider& collider, PhysicsWorld* world) {
  if (world == nullptr) return;
  PhysicsAccess::Reregister(collider, *world);
}

}  // namespace

Rigidbody::~Rigidbody() {
  // The collider may be gone already or bound to another rigid body, so the pointer is cleared
  // only if it still names this one.
  if (Collider* c = m_Collider.Get(); c != nullptr && c->m_Rigidbody == this) {
    c->m_Rigidbody = nullptr;
  }
}

// The link counts only if both sides agree: if a second rigid body has taken over the collider,
// this one gets null.
Collider* Rigidbody::BoundCollider() const {
  Collider* c = m_Collider.Get();
  return c != nullptr && c->m_Rigidbody == this ? c : nullptr;
}

void Rigidbody::OnEnable() {
  Collider* collider = nullptr;
  for (int i = 0; i < gameObject()->componentCount(); ++i) {
    auto* c = dynamic_cast<Collider*>(gameObject()->GetComponentAt(i));
    // Character controllers are colliders too, but are skipped; the first other collider in
    // component order is taken.
    if (c != nullptr && dynamic_cast<CharacterController*>(c) == nullptr) {
      collider = c;
      break;
    }
  }
  if (collider == nullptr) {
    Log::Warningf("physics: rigid body on '%s' has no collider; it does nothing",
                  gameObject()->name().c_str());
    return;
  }
  m_Collider = Handle<Collider>::From(collider);
  // With no remembered contacts, whatever the body touches in the next step counts as newly
  // touched.
  m_TouchingCount = 0;
  collider->m_Rigidbody = this;
  // The back pointer is set before this call because Register reads it to choose the moving list
  // and to keep the collider out of groups.
  Reregister(*collider, collider->m_World);
}

void Rigidbody::OnDisable() {
  Collider* collider = BoundCollider();
  if (collider == nullptr) return;
  collider->m_Rigidbody = nullptr;
  Reregister(*collider, collider->m_World);
}

void Rigidbody::Rebind() {
  if (Collider* c = BoundCollider(); c != nullptr && c->m_World != nullptr) {
    PhysicsAccess::ConfigureBody(*c);
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (m_IsKinematic == kinematic) return;
  m_IsKinematic = kinematic;
  Rebind();
}

void Rigidbody::SetMass(float kilograms) {
  // The negated comparison also refuses NaN, which fails every ordering test; isfinite refuses
  // infinity.
  if (!(kilograms > 0.f) || !std::isfinite(kilograms)) {
    Log::Errorf("physics: rigid body mass must be > 0 (got %g); kept", kilograms);
    return;
  }
  m_Mass = kilograms;
  Rebind();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (m_UseGravity == useGravity) return;
  m_UseGravity = useGravity;
  Rebind();
}

void detail::PhysicsAccess::BindRigidbody(Rigidbody& body, Collider& collider) {
  body.m_Collider = Handle<Collider>::From(&collider);
}

namespace {

// Yields a body only for a non-kinematic rigid body whose collider is in the world; callers treat
// null as nothing to act on.
btRigidBody* SimulatedBody(Collider* c) {
  if (c == nullptr || c->attachedRigidbody() == nullptr || c->attachedRigidbody()->isKinematic()) {
    return nullptr;
  }
  return PhysicsAccess::InWorld(*c) ? PhysicsAccess::Body(*c) : nullptr;
}

}  // namespace

glm::vec3 Rigidbody::velocity() const {
  const btRigidBody* body = SimulatedBody(BoundCollider());
  return body != nullptr ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (btRigidBody* body = SimulatedBody(BoundCollider())) {
    body->setLinearVelocity(ToBt(velocity));
    // A sleeping body would not be moved by the new velocity, so it is woken.
    body->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* body = SimulatedBody(BoundCollider());
  return body != nullptr ? ToGlm(body->getAngularVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (btRigidBody* body = SimulatedBody(BoundCollider())) {
    body->setAngularVelocity(ToBt(velocity));
    body->activate(true);
  }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* body = SimulatedBody(BoundCollider());
  if (body == nullptr) return;
  // A pose set by game code since the last step must be in place before the push.
  PhysicsAccess::Sync(*BoundCollider(), false);
  if (mode == ForceMode::Impulse) {
    body->applyCentralImpulse(ToBt(force));
  } else {
    body->applyCentralForce(ToBt(force));
  }
  body->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  btRigidBody* body = SimulatedBody(BoundCollider());
  if (body == nullptr) return;
  PhysicsAccess::Sync(*BoundCollider(), false);
  // Bullet expects the point relative to the centre of mass: a point at (2, 1, 0) with the centre
  // at (2, 0, 0) gives (0, 1, 0). The sync above comes first so that the centre is current.
  const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
  if (mode == ForceMode::Impulse) {
    body->applyImpulse(ToBt(force), arm);
  } else {
    body->applyForce(ToBt(force), arm);
  }
  body->activate(true);
}

}  // namespace engine
