/*
 * Answers ray, segment, sphere and box queries against the world, and runs a contact test for a
 * single collider. Each query checks its input, calls SyncMoving so that Bullet holds current
 * poses and bounds, and then walks the broadphase. Rays gather into a ClosestRay, which keeps the
 * nearest hit; overlaps first collect candidates by bounds and layer, then test them exactly in id
 * order. Members of a collider group have no broadphase entry of their own, so both paths open the
 * group's entry and test the members one by one.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/scene/game_object.h"

namespace engine {

using detail::IsFinite;
using detail::kTouchTolerance;
using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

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
    // In the box's own frame the segment is from + t * delta with t from 0 to 1. The pose has no
    // scale, so t is the same fraction Bullet reports for other shapes and the two can be
    // compared.
    const btTransform toLocal = pose.inverse();
    const btVector3 from = toLocal * origin;
    const btVector3 delta = toLocal * end - from;
    const btVector3 half = box->getHalfExtentsWithMargin();
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
      // Dividing by a delta this small would blow up; a segment parallel to the faces misses only
      // if it starts outside them.
      if (std::fabs(delta[axis]) < btScalar(1e-12)) {
        if (from[axis] < -half[axis] || from[axis] > half[axis]) return;  // parallel, outside
        continue;
      }
      // With half 0.5, from -2 and delta 5 this gives near = 1.5 / 5 = 0.3 and far = 2.5 / 5 =
      // 0.5. A negative delta yields them in reverse, which the swap puts right.
      btScalar near = (-half[axis] - from[axis]) / delta[axis];
      btScalar far = (half[axis] - from[axis]) / delta[axis];
      if (near > far) std::swap(near, far);
      // The segment is inside the box only once it has entered every slab, so the latest entry
      // counts and its axis names the face that was hit.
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
    // The normal points back against the ray: travel along +x enters through the face at -half,
    // whose normal is -x.
    localNormal[enterAxis] = delta[enterAxis] > 0 ? btScalar(-1) : btScalar(1);
    Offer(PhysicsAccess::FromObject(&object), &object, enter, pose.getBasis() * localNormal);
  }

  void TestMembers(const detail::GroupBody& group) {
    const btTransform from(btQuaternion::getIdentity(), origin);
    const btTransform to(btQuaternion::getIdentity(), end);
    for (Collider* member : group.members) {
      // The group's bits only say that some member is on the mask, so each is asked for its own
      // layer.
      if ((mask & (1u << member->gameObject()->layer())) == 0) continue;
      const detail::ColliderBody& b = PhysicsAccess::State(*member);
      btScalar fraction = 1.f;
      btVector3 normalOut;
      if (!btRayAabb(origin, end, b.aabbMin, b.aabbMax, fraction, normalOut)) continue;
      if (b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        TestBox(*b.body);
        continue;
      }
      // Hits come back through addSingleResult on this same object, so members compete with
      // everything else on the ray by fraction and id.
      btCollisionWorld::rayTestSingle(from, to, b.body.get(), b.shape.get(),
                                      b.body->getWorldTransform(), *this);
    }
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = PhysicsAccess::FromObject(r.m_collisionObject);
    // Starting inside a shape is no hit. Returning the fraction unchanged keeps the ray at its
    // present length, so shapes further on are still found.
    if (PhysicsAccess::ContainsPoint(*c, origin)) return m_closestHitFraction;
    Offer(c, r.m_collisionObject, r.m_hitFraction,
          normalInWorld ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return m_closestHitFraction;
  }

  // Keeps the nearest hit; equally near ones go to the lowest collider id, so runs repeat.
  void Offer(Collider* c, const btCollisionObject* object, btScalar fraction,
             const btVector3& worldNormal) {
    // If ids 7 and 3 are both hit at 0.4, 3 ends up as best whichever Bullet visits first.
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
    // Distance is negative when the shapes sink into each other; a gap of 0.00005 m still counts
    // as touching and one of 0.001 m does not.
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
      // The group's bounds span all its members, so overlapping them says nothing about a single
      // one; each is checked against its own box.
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
  // With a unit direction the fraction scales straight to metres: direction (0, 0, 2), maxDistance
  // 10 and a hit at 0.3 give 3 m, whatever the length passed in.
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
  // Equal start and end give a zero length, which Raycast turns down, so the result is false.
  return Raycast(start, end - start, glm::length(end - start), hit, mask);
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t mask) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask);
}

namespace {

// Shared by both overlap queries; the caller must have synced the world. It works in Impl's query
// object, scratch list and stack, overwriting what the last query left there.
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
  // Bullet's broadphase keeps two trees, one for moving and one for resting entries, and either
  // can hold a collider.
  for (btDbvt& set : impl.broadphase.m_sets) {
    if (set.m_root != nullptr) set.collideTVNoStackAlloc(set.m_root, volume, impl.stack, gather);
  }
  // Narrow phase in id order, so the buffer fills with the lowest ids and stops early.
  std::sort(candidates.begin(), candidates.end(),
            [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
  int count = 0;
  for (Collider* c : candidates) {
    // With room for two and ids 9, 4 and 6 all overlapping, this returns 4 and 6 without testing
    // 9.
    if (count == static_cast<int>(results.size())) break;
    OverlapCollector collector(&impl.queryObject, candidates);
    // contactPairTest needs no broadphase entry for either object, so members of a group go
    // through it like any other body.
    impl.world.contactPairTest(&impl.queryObject, PhysicsAccess::Body(*c), collector);
    if (collector.found != nullptr) results[count++] = c;
  }
  return count;
}

}  // namespace

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask,
                                std::span<Collider*> results) {
  // A radius of 0 is allowed and asks which colliders hold or touch the point.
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
  // The box's base half extents are 1, so the scaling is the half size itself: (1, 0, 2) becomes
  // (1, 0.00001, 2).
  impl.queryBox.setLocalScaling(ToBt(glm::max(half, glm::vec3(kMinHalf))));
  const glm::quat q = glm::normalize(rotation);
  return RunOverlap(impl, impl.queryBox, btTransform(ToBt(q), ToBt(center)), mask, results);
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
      // A group's entry has an empty mask, so Bullet's default filter, if the callback keeps it,
      // skips it.
      if (other == &self || !result.needsCollision(other->getBroadphaseHandle())) return;
      world.contactPairTest(&self, other, result);
    }
    btCollisionWorld& world;
    btCollisionObject& self;
    btCollisionWorld::ContactResultCallback& result;
  };
  // The collider must be registered with a world, as m_World is followed here.
  PhysicsWorld::Impl& impl = *collider.m_World->m_Impl;
  btRigidBody& body = *collider.m_Body->body;
  btVector3 aabbMin, aabbMax;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), aabbMin, aabbMax);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  Visit visit(impl.world, body, callback);
  // The walk uses the same stack as the overlap queries, so the callback must not start one while
  // it runs.
  for (btDbvt& set : impl.broadphase.m_sets) {
    if (set.m_root != nullptr) set.collideTVNoStackAlloc(set.m_root, volume, impl.stack, visit);
  }
}

// Needs a registered collider, as ContactTest does.
btDiscreteDynamicsWorld& detail::PhysicsAccess::World(Collider& collider) {
  return collider.m_World->m_Impl->world;
}

}  // namespace engine
