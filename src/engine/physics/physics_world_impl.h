#pragma once

// Private to the physics folder: the world's state, shared by the files that register its
// colliders, answer its queries and step its dynamics.
#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/loop/engine.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/handle.h"

namespace engine {

namespace detail {

// Lives in the engine's handle registry so a world can tell whether the engine it joined is
// still the running one (a new engine may well reuse the old one's address).
struct EngineToken final : Trackable {};

inline constexpr float kTouchTolerance = 1e-4f;  // metres; touching counts as overlapping

inline bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Only the dynamics read broadphase pairs (queries walk the tree themselves), and they read
// only pairs with a simulated body in them. A loot trigger on its desk or a hit box against the
// floor would otherwise cost a narrowphase test every step for nothing.
struct SimulatedPairsOnly final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
      return false;
    }
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !objectA->isStaticOrKinematicObject() || !objectB->isStaticOrKinematicObject();
  }
};

}  // namespace detail

struct PhysicsWorld::Impl {
  detail::SimulatedPairsOnly pairFilter;  // outlives the broadphase that calls it
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Collider*> registered;  // unordered; results are sorted by id where it matters
  std::vector<Collider*> moving;      // non-static colliders and rigid bodies
  // Moving colliders whose pose or layer changed since they were last re-read; a query or step
  // re-reads just these. Never longer than `moving`, whose capacity it keeps.
  std::vector<Collider*> pending;
  std::vector<detail::GroupBody*> groups;       // registered collider groups
  std::vector<detail::GroupBody*> dirtyGroups;  // whose members moved since the last re-read
  std::vector<Collider*> regrouping;  // colliders changing group; kept so pooled actors reuse it
  std::vector<Collider*> scratch;     // overlap candidates
  btAlignedObjectArray<const btDbvtNode*> stack;

  btSphereShape querySphere{1.f};
  btBoxShape queryBox{btVector3(1.f, 1.f, 1.f)};
  btCollisionObject queryObject;

  struct ContactEvent {
    Handle<Rigidbody> body;
    Handle<Collider> other;
  };
  std::vector<ContactEvent> events;

  Engine* engine = nullptr;
  Engine::HookId hook = 0;
  detail::EngineToken token;

  bool EngineAlive() const {
    return engine != nullptr && Engine::Current() == engine &&
           Handle<detail::EngineToken>::From(&token).Get() == &token;
  }
};

}  // namespace engine
