/*
 * Wraps a self-contained Bullet world: boxes are added as massless bodies, stepping runs the
 * simulation, and rays read the nearest hit.
 */
#include "engine/physics/bullet_baseline.h"

#include <vector>

#include "engine/physics/physics_internal.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

// Member order matters: the world keeps raw pointers to the four objects above it, so they must
// outlive it, and bodies are destroyed before the shapes they point to.
struct BulletBaseline::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  ~Impl() {
    // Bodies die before the world does, so they must leave it first or it would hold dangling
    // pointers.
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

BulletBaseline::BulletBaseline() : m_Impl(std::make_unique<Impl>()) {}
BulletBaseline::~BulletBaseline() = default;

void BulletBaseline::AddBox(const glm::vec3& center, const glm::vec3& halfExtents) {
  Impl& impl = *m_Impl;
  impl.shapes.push_back(std::make_unique<btBoxShape>(ToBt(halfExtents)));
  // Zero mass makes the body static; without a motion state, its position comes from the start
  // transform.
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, impl.shapes.back().get());
  info.m_startWorldTransform.setOrigin(ToBt(center));
  impl.bodies.push_back(std::make_unique<btRigidBody>(info));
  impl.world.addRigidBody(impl.bodies.back().get());
}

void BulletBaseline::Step(float seconds, int steps) {
  // Zero substeps makes Bullet advance by exactly `seconds` per call.
  for (int i = 0; i < steps; ++i) m_Impl->world.stepSimulation(seconds, 0, seconds);
}

bool BulletBaseline::Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3& point) const {
  const btVector3 a = ToBt(from);
  const btVector3 b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback callback(a, b);
  m_Impl->world.rayTest(a, b, callback);
  if (!callback.hasHit()) return false;
  point = ToGlm(callback.m_hitPointWorld);
  return true;
}

}  // namespace engine
