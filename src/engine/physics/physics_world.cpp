/*
 * Builds, installs and tears down the physics world, and holds the settings that shape it: gravity
 * and the matrix of which layers collide. A world made while an engine runs hooks its step into
 * the engine's physics phase and becomes the one that Current() hands out. Current() makes a world
 * on demand when none fits the running engine; a world built later takes over the colliders and
 * groups of that automatic one. The layer matrix is static, so it outlives each world, and a
 * change to it reaches bodies only once they are configured again.
 */
#include "engine/physics/physics_world.h"

#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using detail::IsFinite;
using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr int kInitialCapacity = 256;

// Bullet grows its pair cache, manifold list and solver pools the first time a pile of contacts
// appears, which would be in the middle of a raid. Stepping a throwaway pile once grows them to
// more than a raid needs; they keep that capacity after the pile is gone.
void RehearseContacts(btDiscreteDynamicsWorld& world) {
  constexpr int kSide = 4;             // boxes along each edge of the pile
  constexpr float kSpacing = 0.9f;     // metres between unit boxes, so neighbours overlap
  constexpr float kFarAway = -1e4f;    // metres; nothing of a level is there
  constexpr float kStep = 1.f / 50.f;  // seconds
  btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 inertia(0.f, 0.f, 0.f);
  shape.calculateLocalInertia(1.f, inertia);
  std::vector<std::unique_ptr<btRigidBody>> pile;
  pile.reserve(kSide * kSide * kSide);
  // The index counts through x, then y, then z: box 27 lands at x = 27 % 4 = 3, y = 6 % 4 = 2, z =
  // 27 / 16 = 1, and neighbours 0.9 m apart sink 0.1 m into each other.
  for (int i = 0; i < kSide * kSide * kSide; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(static_cast<float>(i % kSide),
                                                   static_cast<float>(i / kSide % kSide),
                                                   static_cast<float>(i / (kSide * kSide))) *
                                             kSpacing +
                                         btVector3(kFarAway, kFarAway, kFarAway));
    pile.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(pile.back().get());
  }
  // Zero substeps makes Bullet take one step of exactly kStep instead of saving up time.
  world.stepSimulation(kStep, 0, kStep);
  // The world holds plain pointers, so the bodies must leave it before the pile and the shape go
  // out of scope.
  for (auto& body : pile) world.removeRigidBody(body.get());
}

PhysicsWorld* s_Current = nullptr;
std::unique_ptr<PhysicsWorld> s_Auto;

}  // namespace

std::array<std::uint32_t, Layers::kCount>& PhysicsWorld::CollisionMatrix() {
  static std::array<std::uint32_t, Layers::kCount> matrix = [] {
    std::array<std::uint32_t, Layers::kCount> m{};
    m.fill(Layers::kEverything);
    return m;
  }();
  return matrix;
}

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {
  Impl& impl = *m_Impl;
  impl.world.setGravity(btVector3(0.f, kGravity, 0.f));
  impl.world.setForceUpdateAllAabbs(false);
  impl.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl.pairFilter);
  RehearseContacts(impl.world);
  impl.registered.reserve(kInitialCapacity);
  impl.moving.reserve(kInitialCapacity);
  impl.pending.reserve(kInitialCapacity);
  impl.groups.reserve(kInitialCapacity);
  impl.dirtyGroups.reserve(kInitialCapacity);
  impl.regrouping.reserve(kInitialCapacity);
  impl.scratch.reserve(kInitialCapacity);
  impl.events.reserve(64);
  impl.stack.reserve(128);
  impl.queryObject.setCollisionShape(&impl.querySphere);
  impl.queryBox.setMargin(0.f);  // the query box is exact; its size comes from its scaling
  if (Engine* engine = Engine::Current()) {
    impl.engine = engine;
    engine->registry().Register(&impl.token);
    impl.hook =
        engine->AddPhaseHook(EnginePhase::Physics, [this] { Step(Time::fixedDeltaTime()); });
  } else {
    Log::Warning("physics: world created without a running engine; it will not step");
  }
  s_Current = this;
  // Colliders enabled before the app installed its world move over, so none is left behind in
  // a world nobody queries.
  if (s_Auto) {
    // The lists are copied so the loops hold even if registering edits the originals. Whatever the
    // old world still lists when it is reset gets its m_World cleared by the destructor. That
    // destructor leaves s_Current alone, since it already points here.
    const std::vector<Collider*> adopted = s_Auto->m_Impl->registered;
    std::vector<detail::GroupBody*> groups = s_Auto->m_Impl->groups;
    for (Collider* c : adopted) Register(*c);
    for (detail::GroupBody* g : groups) RegisterGroup(g->owner);
    s_Auto.reset();
  }
}

PhysicsWorld::~PhysicsWorld() {
  Impl& impl = *m_Impl;
  // Colliders that outlive the world fall back out of physics instead of dangling.
  for (Collider* c : impl.registered) {
    detail::ColliderBody& b = *c->m_Body;
    if (b.inWorld) impl.world.removeRigidBody(b.body.get());
    if (b.watching) c->transform()->RemovePoseWatcher(b);
    b.inWorld = b.watching = false;
    b.registeredIndex = b.movingIndex = b.pendingIndex = b.memberIndex = -1;
    b.group = nullptr;
    c->m_World = nullptr;
  }
  for (detail::GroupBody* g : impl.groups) {
    if (g->inWorld) impl.world.removeCollisionObject(&g->object);
    // The colliders' group pointers were cleared above, so neither side keeps a link to the other.
    g->members.clear();
    g->inWorld = false;
    g->dirtyIndex = -1;
    g->owner.m_World = nullptr;
  }
  // The engine pointer may dangle once another engine runs, so it is followed only while the token
  // proves it is the same one.
  if (impl.EngineAlive()) {
    impl.engine->RemovePhaseHook(impl.hook);
    impl.engine->registry().Unregister(&impl.token);
  }
  if (s_Current == this) s_Current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  if (s_Current != nullptr && s_Current->m_Impl->EngineAlive()) return s_Current;
  if (s_Auto && s_Auto.get() == s_Current) s_Current = nullptr;
  // The stale automatic world goes first: the constructor adopts from s_Auto, and would otherwise
  // pull colliders out of a dead engine's world. The constructor also sets s_Current, which is
  // what gets returned.
  s_Auto.reset();
  s_Auto = std::make_unique<PhysicsWorld>();
  return s_Current;
}

void PhysicsWorld::RefreshFilters() {
  for (Collider* c : m_Impl->registered) PhysicsAccess::ConfigureBody(*c);
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(m_Impl->registered.size());
}

int PhysicsWorld::bodyCount() const {
  return m_Impl->world.getNumCollisionObjects();
}

int PhysicsWorld::pairCount() const {
  return m_Impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

glm::vec3 PhysicsWorld::gravity() const {
  return ToGlm(m_Impl->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Error("physics: gravity must be finite; kept");
    return;
  }
  m_Impl->world.setGravity(ToBt(gravity));
  // Bullet passes new world gravity on only to bodies that are awake, so simulated ones are
  // configured again.
  for (Collider* c : m_Impl->moving) {
    if (PhysicsAccess::IsSimulated(*c)) PhysicsAccess::ConfigureBody(*c);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
    Log::Errorf("physics: layer collision %d/%d: layers are 0..31", layerA, layerB);
    return;
  }
  auto& matrix = CollisionMatrix();
  const std::uint32_t bitA = 1u << layerA;
  const std::uint32_t bitB = 1u << layerB;
  // Both rows change, since a pair is kept only when each side's mask admits the other: ignoring 3
  // and 5 clears bit 5 of row 3 and bit 3 of row 5. A layer paired with itself just touches the
  // same bit twice.
  if (ignore) {
    matrix[layerA] &= ~bitB;
    matrix[layerB] &= ~bitA;
  } else {
    matrix[layerA] |= bitB;
    matrix[layerB] |= bitA;
  }
  if (s_Current != nullptr) s_Current->RefreshFilters();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) {
  // Layers out of range count as not ignored, although LayerCollisionMask gives them an empty
  // mask.
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
    return false;
  }
  return (CollisionMatrix()[layerA] & (1u << layerB)) == 0;
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) {
  if (layer < 0 || layer >= Layers::kCount) return 0;
  return CollisionMatrix()[layer];
}

void PhysicsWorld::ResetLayerCollisionMatrix() {
  CollisionMatrix().fill(Layers::kEverything);
  if (s_Current != nullptr) s_Current->RefreshFilters();
}

}  // namespace engine
