#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Lives in the engine's handle registry so a world can tell whether the engine it joined is
// still the running one (a new engine may well reuse the old one's address).
struct EngineToken final : Trackable {};

constexpr float kTouchTolerance = 1e-4f;  // metres; touching counts as overlapping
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
  world.stepSimulation(kStep, 0, kStep);
  for (auto& body : pile) world.removeRigidBody(body.get());
}

bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

PhysicsWorld* s_Current = nullptr;
std::unique_ptr<PhysicsWorld> s_Auto;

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

}  // namespace

struct PhysicsWorld::Impl {
  SimulatedPairsOnly pairFilter;  // outlives the broadphase that calls it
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
  EngineToken token;

  bool EngineAlive() const {
    return engine != nullptr && Engine::Current() == engine &&
           Handle<EngineToken>::From(&token).Get() == &token;
  }
};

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
    g->members.clear();
    g->inWorld = false;
    g->dirtyIndex = -1;
    g->owner.m_World = nullptr;
  }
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
  s_Auto.reset();
  s_Auto = std::make_unique<PhysicsWorld>();
  return s_Current;
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider.m_World == this) return;
  if (collider.m_World != nullptr) collider.m_World->Unregister(collider);
  Impl& impl = *m_Impl;
  if (!collider.m_Body) collider.m_Body = std::make_unique<detail::ColliderBody>(collider);
  detail::ColliderBody& b = *collider.m_Body;
  collider.m_World = this;
  b.registeredIndex = static_cast<int>(impl.registered.size());
  impl.registered.push_back(&collider);
  if (!collider.isStatic() || collider.m_Rigidbody != nullptr) {
    b.movingIndex = static_cast<int>(impl.moving.size());
    impl.moving.push_back(&collider);
    if (impl.pending.capacity() < impl.moving.capacity()) {
      impl.pending.reserve(impl.moving.capacity());
    }
    collider.transform()->AddPoseWatcher(b);
    b.watching = true;
  }
  if (!b.body || collider.m_ShapeDirty) {
    PhysicsAccess::BuildShape(collider, glm::abs(collider.transform()->lossyScale()));
  }
  if (detail::GroupBody* group = GroupFor(collider)) {
    b.group = group;
    b.memberIndex = static_cast<int>(group->members.size());
    group->members.push_back(&collider);
    if (!group->inWorld) {
      impl.world.addCollisionObject(&group->object, 0, 0);
      group->inWorld = true;
    }
  }
  PhysicsAccess::ConfigureBody(collider);
  PhysicsAccess::Sync(collider, true);
}

detail::GroupBody* PhysicsWorld::GroupFor(Collider& collider) {
  if (collider.shape() == ColliderShape::Mesh || collider.m_Rigidbody != nullptr ||
      dynamic_cast<CharacterController*>(&collider) != nullptr) {
    return nullptr;
  }
  for (Transform* t = collider.transform(); t != nullptr; t = t->parent()) {
    auto* group = t->gameObject()->GetComponent<ColliderGroup>();
    if (group != nullptr && group->m_World == this) return group->m_Body.get();
  }
  return nullptr;
}

void PhysicsWorld::RegisterGroup(ColliderGroup& group) {
  if (group.m_World == this) return;
  if (group.m_World != nullptr) group.m_World->UnregisterGroup(group);
  group.m_World = this;
  m_Impl->groups.push_back(group.m_Body.get());
  // Colliders already in the world below the group move in.
  std::vector<Collider*>& below = m_Impl->regrouping;
  below.clear();
  group.gameObject()->GetComponentsInChildren(below);
  for (Collider* c : below) {
    if (c->m_World == this) PhysicsAccess::Reregister(*c, *this);
  }
  below.clear();
}

void PhysicsWorld::UnregisterGroup(ColliderGroup& group) {
  if (group.m_World != this) return;
  Impl& impl = *m_Impl;
  group.m_World = nullptr;
  impl.groups.erase(std::find(impl.groups.begin(), impl.groups.end(), group.m_Body.get()));
  // The members go back on their own (or into a group further up).
  std::vector<Collider*>& members = impl.regrouping;
  members.assign(group.m_Body->members.begin(), group.m_Body->members.end());
  for (Collider* c : members) PhysicsAccess::Reregister(*c, *this);
  members.clear();
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.m_World != this || !collider.m_Body) return;
  Impl& impl = *m_Impl;
  detail::ColliderBody& b = *collider.m_Body;
  if (b.inWorld) impl.world.removeRigidBody(b.body.get());
  b.inWorld = false;
  auto swapRemove = [](std::vector<Collider*>& list, int& index, auto member) {
    if (index < 0) return;
    Collider* last = list.back();
    list[index] = last;
    (last->m_Body.get()->*member) = index;
    list.pop_back();
    index = -1;
  };
  swapRemove(impl.registered, b.registeredIndex, &detail::ColliderBody::registeredIndex);
  swapRemove(impl.moving, b.movingIndex, &detail::ColliderBody::movingIndex);
  swapRemove(impl.pending, b.pendingIndex, &detail::ColliderBody::pendingIndex);
  if (detail::GroupBody* g = b.group) {
    swapRemove(g->members, b.memberIndex, &detail::ColliderBody::memberIndex);
    b.group = nullptr;
    if (g->members.empty()) {
      impl.world.removeCollisionObject(&g->object);
      g->inWorld = false;
      if (g->dirtyIndex >= 0) {
        detail::GroupBody* last = impl.dirtyGroups.back();
        impl.dirtyGroups[g->dirtyIndex] = last;
        last->dirtyIndex = g->dirtyIndex;
        impl.dirtyGroups.pop_back();
        g->dirtyIndex = -1;
      }
    } else {
      PhysicsAccess::RefreshGroupLayers(*g);
      PhysicsAccess::MarkGroupDirty(*g, *this);
    }
  }
  if (b.watching) collider.transform()->RemovePoseWatcher(b);
  b.watching = false;
  collider.m_World = nullptr;
}

void PhysicsWorld::SyncMoving() {
  // A query after one actor stepped re-reads that actor's colliders, not the crowd's, and
  // back-to-back queries re-read nothing.
  std::vector<Collider*>& pending = m_Impl->pending;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Collider* c = pending[i];
    c->m_Body->pendingIndex = -1;
    PhysicsAccess::Sync(*c, false);
  }
  pending.clear();
  // A group's bounds follow its members once, however many of them moved.
  Impl& impl = *m_Impl;
  for (detail::GroupBody* g : impl.dirtyGroups) {
    g->dirtyIndex = -1;
    if (!g->inWorld || g->members.empty()) continue;
    btVector3 low = PhysicsAccess::State(*g->members[0]).aabbMin;
    btVector3 high = PhysicsAccess::State(*g->members[0]).aabbMax;
    for (const Collider* member : g->members) {
      low.setMin(PhysicsAccess::State(*member).aabbMin);
      high.setMax(PhysicsAccess::State(*member).aabbMax);
    }
    impl.broadphase.setAabb(g->object.getBroadphaseHandle(), low, high, &impl.dispatcher);
  }
  impl.dirtyGroups.clear();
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
  for (Collider* c : m_Impl->moving) {
    if (PhysicsAccess::IsSimulated(*c)) PhysicsAccess::ConfigureBody(*c);
  }
}

// ---- queries ----

namespace {

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t layerMask)
      : origin(from), end(to), mask(layerMask) {}

  // The proxy's group is its layer bit, kept current by the sync, so the hot path of a ray
  // costs what Bullet's own filter does. A group's members are tested here, one by one behind
  // their own bounds, and Bullet is told to leave the group's entry alone.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const detail::GroupBody* group = PhysicsAccess::GroupFromObject(object)) {
      const_cast<ClosestRay*>(this)->TestMembers(*group);
      return false;
    }
    // Bullet casts rays at boxes with an iterative convex cast that slips through long, thin
    // boxes now and then (about one ray in a hundred at a level's walls); boxes get an exact
    // slab test instead.
    if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const_cast<ClosestRay*>(this)->TestBox(*object);
      return false;
    }
    return true;
  }

  void TestBox(const btCollisionObject& object) {
    const auto* box = static_cast<const btBoxShape*>(object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 from = toLocal * origin;
    const btVector3 delta = toLocal * end - from;
    const btVector3 half = box->getHalfExtentsWithMargin();
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(delta[axis]) < btScalar(1e-12)) {
        if (from[axis] < -half[axis] || from[axis] > half[axis]) return;  // parallel, outside
        continue;
      }
      btScalar near = (-half[axis] - from[axis]) / delta[axis];
      btScalar far = (half[axis] - from[axis]) / delta[axis];
      if (near > far) std::swap(near, far);
      if (near > enter) {
        enter = near;
        enterAxis = axis;
      }
      exit = std::min(exit, far);
      if (enter > exit) return;
    }
    // A ray that starts inside the box does not hit it; one that ends short of it neither.
    if (enterAxis < 0 || enter < 0 || enter > 1 || exit < 0) return;
    btVector3 localNormal(0, 0, 0);
    localNormal[enterAxis] = delta[enterAxis] > 0 ? btScalar(-1) : btScalar(1);
    Offer(PhysicsAccess::FromObject(&object), &object, enter, pose.getBasis() * localNormal);
  }

  void TestMembers(const detail::GroupBody& group) {
    const btTransform from(btQuaternion::getIdentity(), origin);
    const btTransform to(btQuaternion::getIdentity(), end);
    for (Collider* member : group.members) {
      if ((mask & (1u << member->gameObject()->layer())) == 0) continue;
      const detail::ColliderBody& b = PhysicsAccess::State(*member);
      btScalar fraction = 1.f;
      btVector3 normalOut;
      if (!btRayAabb(origin, end, b.aabbMin, b.aabbMax, fraction, normalOut)) continue;
      if (b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        TestBox(*b.body);
        continue;
      }
      btCollisionWorld::rayTestSingle(from, to, b.body.get(), b.shape.get(),
                                      b.body->getWorldTransform(), *this);
    }
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = PhysicsAccess::FromObject(r.m_collisionObject);
    if (PhysicsAccess::ContainsPoint(*c, origin)) return m_closestHitFraction;
    Offer(c, r.m_collisionObject, r.m_hitFraction,
          normalInWorld ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return m_closestHitFraction;
  }

  // Keeps the nearest hit; equally near ones go to the lowest collider id, so runs repeat.
  void Offer(Collider* c, const btCollisionObject* object, btScalar fraction,
             const btVector3& worldNormal) {
    const bool closer =
        fraction < m_closestHitFraction ||
        (fraction == m_closestHitFraction && best != nullptr && c->id() < best->id());
    if (!closer) return;
    m_closestHitFraction = fraction;
    m_collisionObject = object;
    best = c;
    normal = worldNormal;
  }

  btVector3 origin;
  btVector3 end;
  btVector3 normal{0.f, 0.f, 0.f};
  std::uint32_t mask;
  Collider* best = nullptr;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* queryObject, std::vector<Collider*>& out)
      : query(queryObject), results(out) {}

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > kTouchTolerance) return 0.f;
    const btCollisionObject* other =
        a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
    found = PhysicsAccess::FromObject(other);
    return 0.f;
  }

  const btCollisionObject* query;
  std::vector<Collider*>& results;
  Collider* found = nullptr;
};

// Gathers broadphase candidates on the mask without the allocating stack of aabbTest.
struct CandidateGather final : btDbvt::ICollide {
  CandidateGather(std::uint32_t layerMask, const btDbvtVolume& bounds, std::vector<Collider*>& out)
      : mask(layerMask), volume(bounds), candidates(out) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const detail::GroupBody* group = PhysicsAccess::GroupFromObject(object)) {
      for (Collider* member : group->members) {
        const detail::ColliderBody& b = PhysicsAccess::State(*member);
        if (Intersect(volume, btDbvtVolume::FromMM(b.aabbMin, b.aabbMax))) Offer(member);
      }
      return;
    }
    if (Collider* c = PhysicsAccess::FromObject(object)) Offer(c);
  }
  void Offer(Collider* c) {
    if ((mask & (1u << c->gameObject()->layer())) != 0) candidates.push_back(c);
  }
  std::uint32_t mask;
  btDbvtVolume volume;
  std::vector<Collider*>& candidates;
};

}  // namespace

GameObject* RaycastHit::gameObject() const {
  return collider != nullptr ? collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider != nullptr ? collider->transform() : nullptr;
}
int RaycastHit::layer() const {
  return collider != nullptr ? collider->gameObject()->layer() : -1;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t mask) {
  if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(maxDistance) ||
      maxDistance <= 0.f) {
    return false;
  }
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (length < 1e-6f) return false;
  SyncMoving();
  const glm::vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);
  ClosestRay ray(from, to, mask);
  m_Impl->world.rayTest(from, to, ray);
  if (ray.best == nullptr) return false;
  hit.collider = ray.best;
  hit.distance = ray.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  const glm::vec3 n = ToGlm(ray.normal);
  const float nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  hit.normal = nl > 0.f ? n / nl : -dir;
  return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t mask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, hit, mask);
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                            std::uint32_t mask) {
  return Raycast(start, end - start, glm::length(end - start), hit, mask);
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t mask) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask);
}

namespace {

int RunOverlap(PhysicsWorld::Impl& impl, btCollisionShape& shape, const btTransform& pose,
               std::uint32_t mask, std::span<Collider*> results) {
  impl.queryObject.setCollisionShape(&shape);
  impl.queryObject.setWorldTransform(pose);
  btVector3 aabbMin, aabbMax;
  shape.getAabb(pose, aabbMin, aabbMax);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);

  std::vector<Collider*>& candidates = impl.scratch;
  candidates.clear();
  CandidateGather gather(mask, volume, candidates);
  for (btDbvt& set : impl.broadphase.m_sets) {
    if (set.m_root != nullptr) set.collideTVNoStackAlloc(set.m_root, volume, impl.stack, gather);
  }
  // Narrow phase in id order, so the buffer fills with the lowest ids and stops early.
  std::sort(candidates.begin(), candidates.end(),
            [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
  int count = 0;
  for (Collider* c : candidates) {
    if (count == static_cast<int>(results.size())) break;
    OverlapCollector collector(&impl.queryObject, candidates);
    impl.world.contactPairTest(&impl.queryObject, PhysicsAccess::Body(*c), collector);
    if (collector.found != nullptr) results[count++] = c;
  }
  return count;
}

}  // namespace

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                                std::span<Collider*> results) {
  if (results.empty() || !IsFinite(center) || !std::isfinite(radius) || radius < 0.f) return 0;
  SyncMoving();
  Impl& impl = *m_Impl;
  impl.querySphere.setUnscaledRadius(radius);
  return RunOverlap(impl, impl.querySphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                    mask, results);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                             std::uint32_t mask, std::span<Collider*> results,
                             const glm::quat& rotation) {
  if (results.empty() || !IsFinite(center) || !IsFinite(halfExtents)) return 0;
  const glm::vec3 half = glm::abs(halfExtents);
  SyncMoving();
  Impl& impl = *m_Impl;
  // A unit box scaled to size keeps the query shape allocation-free. Bullet divides by the old
  // scaling when it rescales, so a flat box keeps a sliver of thickness.
  constexpr float kMinHalf = 1e-5f;  // metres
  impl.queryBox.setLocalScaling(ToBt(glm::max(half, glm::vec3(kMinHalf))));
  const glm::quat q = glm::normalize(rotation);
  return RunOverlap(impl, impl.queryBox, btTransform(ToBt(q), ToBt(center)), mask, results);
}

// ---- dynamics ----

void PhysicsWorld::Step(float seconds) {
  if (!(seconds > 0.f) || !std::isfinite(seconds)) return;
  Impl& impl = *m_Impl;
  SyncMoving();
  impl.world.stepSimulation(seconds, 0, seconds);

  // Simulated bodies move their objects; the synced matrix is refreshed so the next sync does
  // not push the same pose back as a teleport.
  for (Collider* c : impl.moving) {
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

  // Contact begins: this step's touching pairs against the previous step's.
  for (Collider* c : impl.moving) {
    if (Rigidbody* rb = c->m_Rigidbody) rb->m_TouchingNowCount = 0;
  }
  const int manifolds = impl.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
      touching = m->getContactPoint(p).getDistance() <= kTouchTolerance;
    }
    if (!touching) continue;
    Collider* a = PhysicsAccess::FromObject(m->getBody0());
    Collider* b = PhysicsAccess::FromObject(m->getBody1());
    if (a == nullptr || b == nullptr) continue;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      Rigidbody* rb = self->m_Rigidbody;
      if (rb == nullptr || !PhysicsAccess::IsSimulated(*self)) continue;
      if (rb->m_TouchingNowCount < Rigidbody::kMaxTrackedContacts) {
        rb->m_TouchingNow[rb->m_TouchingNowCount++] = other->id();
      }
      const auto begin = rb->m_Touching.begin();
      const auto end = begin + rb->m_TouchingCount;
      if (rb->m_OnContact && std::find(begin, end, other->id()) == end) {
        impl.events.push_back({Handle<Rigidbody>::From(rb), Handle<Collider>::From(other)});
      }
    }
  }
  for (Collider* c : impl.moving) {
    if (Rigidbody* rb = c->m_Rigidbody) {
      rb->m_Touching = rb->m_TouchingNow;
      rb->m_TouchingCount = rb->m_TouchingNowCount;
    }
  }
  // Callbacks run after the bookkeeping: they may deactivate or destroy either side.
  for (std::size_t i = 0; i < impl.events.size(); ++i) {
    Rigidbody* rb = impl.events[i].body.Get();
    Collider* other = impl.events[i].other.Get();
    if (rb != nullptr && other != nullptr && rb->m_OnContact) rb->m_OnContact(*other);
  }
  impl.events.clear();
}

// ---- layer collision matrix ----

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
    Log::Errorf("physics: layer collision %d/%d: layers are 0..31", layerA, layerB);
    return;
  }
  auto& matrix = CollisionMatrix();
  const std::uint32_t bitA = 1u << layerA;
  const std::uint32_t bitB = 1u << layerB;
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

void detail::PhysicsAccess::SyncWorld(PhysicsWorld& world) {
  world.SyncMoving();
}

void detail::PhysicsAccess::MarkGroupDirty(GroupBody& group, PhysicsWorld& world) {
  if (group.dirtyIndex >= 0) return;
  std::vector<GroupBody*>& dirty = world.m_Impl->dirtyGroups;
  group.dirtyIndex = static_cast<int>(dirty.size());
  dirty.push_back(&group);
}

void detail::PhysicsAccess::SyncMember(Collider& collider) {
  ColliderBody& b = *collider.m_Body;
  b.shape->getAabb(b.body->getWorldTransform(), b.aabbMin, b.aabbMax);
  MarkGroupDirty(*b.group, *collider.m_World);
}

const detail::ColliderBody& detail::PhysicsAccess::State(const Collider& collider) {
  return *collider.m_Body;
}

void detail::PhysicsAccess::RefreshGroupLayers(GroupBody& group) {
  std::uint32_t layers = 0;
  for (const Collider* member : group.members) layers |= 1u << member->m_Body->layer;
  if (btBroadphaseProxy* proxy = group.object.getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = static_cast<int>(layers);
  }
}

void detail::PhysicsAccess::QueueSync(Collider& collider) {
  if (collider.m_World == nullptr) return;
  std::vector<Collider*>& pending = collider.m_World->m_Impl->pending;
  collider.m_Body->pendingIndex = static_cast<int>(pending.size());
  pending.push_back(&collider);
}

void detail::PhysicsAccess::ContactTest(Collider& collider,
                                        btCollisionWorld::ContactResultCallback& callback) {
  // The same pairs in the same order as Bullet's contactTest, whose tree walk allocates.
  struct Visit final : btDbvt::ICollide {
    Visit(btCollisionWorld& w, btCollisionObject& o, btCollisionWorld::ContactResultCallback& c)
        : world(w), self(o), result(c) {}
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other == &self || !result.needsCollision(other->getBroadphaseHandle())) return;
      world.contactPairTest(&self, other, result);
    }
    btCollisionWorld& world;
    btCollisionObject& self;
    btCollisionWorld::ContactResultCallback& result;
  };
  PhysicsWorld::Impl& impl = *collider.m_World->m_Impl;
  btRigidBody& body = *collider.m_Body->body;
  btVector3 aabbMin, aabbMax;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), aabbMin, aabbMax);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  Visit visit(impl.world, body, callback);
  for (btDbvt& set : impl.broadphase.m_sets) {
    if (set.m_root != nullptr) set.collideTVNoStackAlloc(set.m_root, volume, impl.stack, visit);
  }
}

btDiscreteDynamicsWorld& detail::PhysicsAccess::World(Collider& collider) {
  return collider.m_World->m_Impl->world;
}

}  // namespace engine
