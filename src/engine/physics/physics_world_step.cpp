#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using detail::kTouchTolerance;
using detail::PhysicsAccess;
using detail::ToGlm;

namespace {

bool Touching(const btPersistentManifold& m) {
  bool touching = false;
  for (int p = 0; p < m.getNumContacts() && !touching; ++p) {
    touching = m.getContactPoint(p).getDistance() <= kTouchTolerance;
  }
  return touching;
}

}  // namespace

void PhysicsWorld::Step(float seconds) {
  if (!(seconds > 0.f) || !std::isfinite(seconds)) return;
  SyncMoving();
  KeepMovingBodiesFiledAsMoving();
  m_Impl->world.stepSimulation(seconds, 0, seconds);
  MoveSimulatedObjects();
  TrackContacts();
  FireContactEvents();
}

void PhysicsWorld::KeepMovingBodiesFiledAsMoving() {
  // The broadphase files a body that stood still for two steps in its tree of still bodies and
  // moves it back when it stirs, making a tree node each time. Actors stop and start all the
  // time; re-filing their bodies in place each step keeps them among the moving and the heap
  // out of the step.
  Impl& impl = *m_Impl;
  const auto refile = [&impl](btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy != nullptr) {
      impl.broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &impl.dispatcher);
    }
  };
  for (Collider* c : impl.moving) {
    const detail::ColliderBody& b = *c->m_Body;
    if (b.inWorld && b.group == nullptr && !PhysicsAccess::IsSimulated(*c)) refile(*b.body);
  }
  for (detail::GroupBody* g : impl.groups) {
    if (g->inWorld && !g->members.empty() && g->members.front()->m_Body->movingIndex >= 0) {
      refile(g->object);
    }
  }
}

void PhysicsWorld::MoveSimulatedObjects() {
  // The synced matrix is refreshed so the next sync does not push the same pose back as a
  // teleport.
  for (Collider* c : m_Impl->moving) {
    if (!PhysicsAccess::IsSimulated(*c)) continue;
    detail::ColliderBody& b = *c->m_Body;
    if (!b.body->isActive()) continue;
    Transform* t = c->transform();
    const btTransform& xf = b.body->getWorldTransform();
    const glm::quat rotation = ToGlm(xf.getRotation());
    const glm::vec3 offset = rotation * (c->center() * t->lossyScale());
    t->SetPositionAndRotation(ToGlm(xf.getOrigin()) - offset, rotation);
    b.synced = t->localToWorldMatrix();
  }
}

void PhysicsWorld::TrackContacts() {
  // Contact begins: this step's touching pairs against the previous step's.
  Impl& impl = *m_Impl;
  for (Collider* c : impl.moving) {
    if (Rigidbody* rb = c->m_Rigidbody) rb->m_TouchingNowCount = 0;
  }
  const int manifolds = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    if (!Touching(*m)) continue;
    Collider* a = PhysicsAccess::FromObject(m->getBody0());
    Collider* b = PhysicsAccess::FromObject(m->getBody1());
    if (a == nullptr || b == nullptr) continue;
    NoteContact(*a, *b);
    NoteContact(*b, *a);
  }
  for (Collider* c : impl.moving) {
    if (Rigidbody* rb = c->m_Rigidbody) {
      rb->m_Touching = rb->m_TouchingNow;
      rb->m_TouchingCount = rb->m_TouchingNowCount;
    }
  }
}

void PhysicsWorld::NoteContact(Collider& self, Collider& other) {
  Rigidbody* rb = self.m_Rigidbody;
  if (rb == nullptr || !PhysicsAccess::IsSimulated(self)) return;
  if (rb->m_TouchingNowCount < Rigidbody::kMaxTrackedContacts) {
    rb->m_TouchingNow[rb->m_TouchingNowCount++] = other.id();
  }
  const auto begin = rb->m_Touching.begin();
  const auto end = begin + rb->m_TouchingCount;
  if (rb->m_OnContact && std::find(begin, end, other.id()) == end) {
    m_Impl->events.push_back({Handle<Rigidbody>::From(rb), Handle<Collider>::From(&other)});
  }
}

void PhysicsWorld::FireContactEvents() {
  // Callbacks run after the bookkeeping: they may deactivate or destroy either side.
  std::vector<Impl::ContactEvent>& events = m_Impl->events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    Rigidbody* rb = events[i].body.Get();
    Collider* other = events[i].other.Get();
    if (rb != nullptr && other != nullptr && rb->m_OnContact) rb->m_OnContact(*other);
  }
  events.clear();
}

}  // namespace engine
