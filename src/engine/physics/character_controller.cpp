#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr float kMinMove = 1e-6f;     // metres; shorter moves are not swept
constexpr float kProbeInset = 0.02f;  // metres into an obstacle when probing an edge
constexpr float kProbeLift = 0.05f;   // metres above a contact the edge probe starts
constexpr int kMaxPushOutIterations = 4;
constexpr float kMaxPenetration = 1e-3f;  // metres of overlap left after a push-out

// Filters shared by the sweeps, probes and push-out: solid colliders on the layers that block
// the controller, never the controller itself.
bool Blocks(const btCollisionObject* object, const btCollisionObject* self, std::uint32_t mask) {
  if (object == self) return false;
  const Collider* c = PhysicsAccess::FromObject(object);
  return c != nullptr && !c->isTrigger() && (mask & (1u << c->gameObject()->layer())) != 0;
}

struct SweepHit final : btCollisionWorld::ConvexResultCallback {
  SweepHit(const btCollisionObject* selfObject, std::uint32_t layerMask, const btVector3& motion)
      : self(selfObject), mask(layerMask), direction(motion.normalized()) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Contacts that the motion leaves behind do not block it.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    point = r.m_hitPointLocal;
    hit = true;
    return m_closestHitFraction;
  }

  const btCollisionObject* self;
  std::uint32_t mask;
  btVector3 direction;
  btVector3 normal{0.f, 1.f, 0.f};
  btVector3 point{0.f, 0.f, 0.f};
  bool hit = false;
};

struct ProbeRay final : btCollisionWorld::ClosestRayResultCallback {
  ProbeRay(const btVector3& from, const btVector3& to, const btCollisionObject* selfObject,
           std::uint32_t layerMask)
      : ClosestRayResultCallback(from, to), self(selfObject), mask(layerMask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, mask);
  }
  const btCollisionObject* self;
  std::uint32_t mask;
};

struct Penetration final : btCollisionWorld::ContactResultCallback {
  Penetration(const btCollisionObject* selfObject, std::uint32_t layerMask)
      : self(selfObject), mask(layerMask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, mask);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= 0.f) return 0.f;
    // The normal points from B towards A; push the controller away from the other side.
    const btVector3 away =
        a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 push = away * depth;
    for (int i = 0; i < 3; ++i) {
      if (push[i] > 0.f) positive[i] = std::max(positive[i], push[i]);
      if (push[i] < 0.f) negative[i] = std::min(negative[i], push[i]);
    }
    deepest = std::max(deepest, depth);
    return 0.f;
  }
  const btCollisionObject* self;
  std::uint32_t mask;
  btVector3 positive{0.f, 0.f, 0.f};
  btVector3 negative{0.f, 0.f, 0.f};
  float deepest = 0.f;
};

enum class Pass { Up, Side, Down };

}  // namespace

CharacterController::CharacterController() : Collider(ColliderShape::Capsule) {
  Collider::SetCenter({0.f, 1.f, 0.f});
}

void CharacterController::SetHeight(float height) {
  if (!std::isfinite(height)) return;
  m_Height = std::max(height, 2.f * m_Radius);
  ApplyShapeNow();
}

void CharacterController::SetRadius(float radius) {
  if (!std::isfinite(radius)) return;
  m_Radius = std::max(std::fabs(radius), 0.001f);
  m_Height = std::max(m_Height, 2.f * m_Radius);
  ApplyShapeNow();
}

void CharacterController::SetCenter(const glm::vec3& center) {
  Collider::SetCenter(center);
  ApplyShapeNow();
}

void CharacterController::SetSlopeLimit(float degrees) {
  if (std::isfinite(degrees)) m_SlopeLimit = std::clamp(degrees, 0.f, 180.f);
}

void CharacterController::SetSkinWidth(float metres) {
  if (std::isfinite(metres)) m_SkinWidth = std::max(metres, 0.0001f);
}

void CharacterController::PrepareHeight(float height) {
  if (!std::isfinite(height) || m_World == nullptr) return;
  detail::ColliderBody& b = *m_Body;
  const detail::ShapeParams p = PhysicsAccess::CapsuleParams(
      m_Radius, std::max(height, 2.f * m_Radius), 1, glm::abs(transform()->lossyScale()));
  if ((b.shape && p == b.shapeParams) || (b.spare && p == b.spareParams)) return;
  b.spare = PhysicsAccess::MakeShape(shape(), p);
  b.spareParams = p;
}

void CharacterController::ApplyShapeNow() {
  MarkShapeDirty();
  // The push-out waits for the next move: a height change usually comes with a centre change,
  // and pushing between the two would lift a standing capsule off the floor.
  m_PushOutPending = true;
}

void CharacterController::PushOut() {
  m_PushOutPending = false;
  btRigidBody* body = PhysicsAccess::Body(*this);
  const std::uint32_t mask = PhysicsWorld::LayerCollisionMask(gameObject()->layer());
  for (int i = 0; i < kMaxPushOutIterations; ++i) {
    Penetration pen(body, mask);
    PhysicsAccess::ContactTest(*this, pen);
    if (pen.deepest <= kMaxPenetration) break;
    const glm::vec3 push = ToGlm(pen.positive + pen.negative);
    transform()->SetPosition(transform()->position() + push);
    PhysicsAccess::Sync(*this, true);
  }
}

std::uint8_t CharacterController::Move(const glm::vec3& displacement) {
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
      !std::isfinite(displacement.z)) {
    if (!m_ReportedBadMove) {
      Log::Errorf("physics: '%s': character controller move is not finite; ignored",
                  gameObject()->name().c_str());
      m_ReportedBadMove = true;
    }
    return kCollisionNone;
  }
  if (m_World == nullptr) return kCollisionNone;
  PhysicsAccess::SyncWorld(*m_World);
  PhysicsAccess::Sync(*this, false);
  if (m_PushOutPending) PushOut();

  btDiscreteDynamicsWorld& world = PhysicsAccess::World(*this);
  btRigidBody* self = PhysicsAccess::Body(*this);
  const auto* shape = static_cast<const btConvexShape*>(self->getCollisionShape());
  const btQuaternion rotation = self->getWorldTransform().getRotation();
  const std::uint32_t mask = PhysicsWorld::LayerCollisionMask(gameObject()->layer());
  const float cosLimit = std::cos(glm::radians(m_SlopeLimit));
  const float halfSegment = std::max(0.f, m_Height * 0.5f - m_Radius);
  const float skin = m_SkinWidth;

  auto walkable = [&](const btVector3& point, const btVector3& normal) {
    if (normal.y() >= cosLimit) return true;
    if (normal.y() <= 0.f) return false;
    // A capsule resting on an edge sees a tilted normal; the face under the edge decides.
    btVector3 inward(-normal.x(), 0.f, -normal.z());
    if (inward.length2() < 1e-8f) return false;
    inward.normalize();
    const btVector3 from = point + inward * kProbeInset + btVector3(0.f, kProbeLift, 0.f);
    const btVector3 to = from - btVector3(0.f, 2.f * kProbeLift, 0.f);
    ProbeRay probe(from, to, self, mask);
    world.rayTest(from, to, probe);
    return probe.hasHit() && probe.m_hitNormalWorld.y() >= cosLimit;
  };

  struct Landing {
    bool onGround = false;
    float groundY = 0.f;  // height of the ground contact, world metres
  };

  auto slide = [&](btVector3 p, btVector3 motion, Pass pass, std::uint8_t& flags,
                   Landing& landing) {
    for (int i = 0; i < kMaxSlideIterations && motion.length() > kMinMove; ++i) {
      SweepHit sweep(self, mask, motion);
      world.convexSweepTest(shape, btTransform(rotation, p), btTransform(rotation, p + motion),
                            sweep, 0.f);
      if (!sweep.hit) {
        p += motion;
        break;
      }
      const float length = motion.length();
      const btVector3 dir = motion / length;
      const float travel = std::max(0.f, sweep.m_closestHitFraction * length - skin);
      p += dir * travel;
      const float dy = sweep.point.y() - p.y();
      if (dy < -halfSegment) {
        flags |= kCollisionBelow;
      } else if (dy > halfSegment) {
        flags |= kCollisionAbove;
      } else {
        flags |= kCollisionSides;
      }
      btVector3 left = dir * (length - travel);
      const btVector3& n = sweep.normal;
      if (pass == Pass::Up) break;
      if (pass == Pass::Down) {
        if (dy < -halfSegment && walkable(sweep.point, n)) {
          landing.onGround = true;
          landing.groundY = sweep.point.y();
          break;
        }
        landing.onGround = false;
        motion = left - n * left.dot(n);
        continue;
      }
      // Sideways, a wall or a too steep slope stops the motion along its horizontal normal,
      // so it cannot be climbed; a walkable slope is followed up its plane.
      btVector3 plane = n;
      if (!(dy < -halfSegment && n.y() >= cosLimit)) {
        plane.setY(0.f);
        if (plane.length2() < 1e-8f) break;
        plane.normalize();
      }
      motion = left - plane * left.dot(plane);
    }
    return p;
  };

  const btVector3 start = self->getWorldTransform().getOrigin();
  const btVector3 horizontal(displacement.x, 0.f, displacement.z);
  const float vertical = displacement.y;

  auto attempt = [&](bool step, std::uint8_t& flags, Landing& landing) {
    btVector3 p = start;
    const float stepUp = step && horizontal.length() > kMinMove ? m_StepOffset : 0.f;
    const float rise = std::max(vertical, 0.f) + stepUp;
    if (rise > 0.f) p = slide(p, btVector3(0.f, rise, 0.f), Pass::Up, flags, landing);
    const float climbed = std::max(0.f, (p.y() - start.y()) - std::max(vertical, 0.f));
    p = slide(p, horizontal, Pass::Side, flags, landing);
    const float drop = climbed + std::max(-vertical, 0.f);
    if (drop > 0.f) p = slide(p, btVector3(0.f, -drop, 0.f), Pass::Down, flags, landing);
    return p;
  };

  std::uint8_t flags = kCollisionNone;
  Landing landing;
  btVector3 end = attempt(m_StepOffset > 0.f, flags, landing);
  const float feet = start.y() - halfSegment - m_Radius;
  auto progress = [&](const btVector3& p) {
    return btVector3(p.x() - start.x(), 0.f, p.z() - start.z()).length2();
  };
  if (m_StepOffset > 0.f && end.y() > start.y() + skin &&
      (!landing.onGround || landing.groundY > feet + m_StepOffset + skin)) {
    // The step climbed onto something too steep to stand on, or perched on an edge higher than
    // a step: take the move without it.
    flags = kCollisionNone;
    landing = Landing{};
    end = attempt(false, flags, landing);
  } else if (m_StepOffset > 0.f && progress(end) + kMinMove < horizontal.length2()) {
    // Lifted by the step, the capsule may meet an overhang it would pass under: when the step
    // fell short, keep whichever gets further.
    std::uint8_t flatFlags = kCollisionNone;
    Landing flatLanding;
    const btVector3 flat = attempt(false, flatFlags, flatLanding);
    if (progress(flat) > progress(end) + kMinMove) {
      end = flat;
      flags = flatFlags;
      landing = flatLanding;
    }
  }

  const glm::vec3 moved = ToGlm(end - start);
  transform()->SetPosition(transform()->position() + moved);
  PhysicsAccess::Sync(*this, true);

  m_Flags = flags;
  const float dt = Time::deltaTime();
  if (dt > 0.f) {
    m_Velocity = moved / dt;
    m_IsGrounded = landing.onGround;
  }
  return flags;
}

}  // namespace engine
