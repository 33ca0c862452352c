#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr float kMinMove = 1e-6f;     // metres; shorter moves are not swept
constexpr float kNoHeading = 1e-8f;   // squared length too short to give a direction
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

// What every sweep of one move shares: the capsule, the world it moves through and its limits.
struct MoveContext {
  btDiscreteDynamicsWorld& world;
  const btCollisionObject* self;
  const btConvexShape* shape;
  btQuaternion rotation;
  std::uint32_t mask;    // layers that block the capsule
  float cosLimit;        // of the steepest walkable slope
  float halfSegment;     // metres from the centre to either cap's centre
  float radius;          // metres
  float skin;            // metres
  float stepOffset;      // metres
  btVector3 start;       // capsule centre before the move, world metres
  btVector3 horizontal;  // the move's horizontal part, metres
  float vertical;        // the move's vertical part, metres
};

MoveContext ContextFor(CharacterController& controller, const glm::vec3& displacement) {
  btRigidBody* self = PhysicsAccess::Body(controller);
  return MoveContext{
      .world = PhysicsAccess::World(controller),
      .self = self,
      .shape = static_cast<const btConvexShape*>(self->getCollisionShape()),
      .rotation = self->getWorldTransform().getRotation(),
      .mask = PhysicsWorld::LayerCollisionMask(controller.gameObject()->layer()),
      .cosLimit = std::cos(glm::radians(controller.slopeLimit())),
      .halfSegment = std::max(0.f, controller.height() * 0.5f - controller.radius()),
      .radius = controller.radius(),
      .skin = controller.skinWidth(),
      .stepOffset = controller.stepOffset(),
      .start = self->getWorldTransform().getOrigin(),
      .horizontal = btVector3(displacement.x, 0.f, displacement.z),
      .vertical = displacement.y,
  };
}

struct Landing {
  bool onGround = false;
  float groundY = 0.f;  // height of the ground contact, world metres
};

// Where one attempt at the move ended and what it touched on the way.
struct Outcome {
  btVector3 end;
  CollisionFlags flags = CollisionFlags::None;
  Landing landing;
};

bool Walkable(const MoveContext& m, const btVector3& point, const btVector3& normal) {
  if (normal.y() >= m.cosLimit) return true;
  if (normal.y() <= 0.f) return false;
  // A capsule resting on an edge sees a tilted normal; the face under the edge decides.
  btVector3 inward(-normal.x(), 0.f, -normal.z());
  if (inward.length2() < kNoHeading) return false;
  inward.normalize();
  const btVector3 from = point + inward * kProbeInset + btVector3(0.f, kProbeLift, 0.f);
  const btVector3 to = from - btVector3(0.f, 2.f * kProbeLift, 0.f);
  ProbeRay probe(from, to, m.self, m.mask);
  m.world.rayTest(from, to, probe);
  return probe.hasHit() && probe.m_hitNormalWorld.y() >= m.cosLimit;
}

// `dy` is the contact's height over the capsule centre: past the cylinder it is a cap.
CollisionFlags SideOf(float dy, float halfSegment) {
  if (dy < -halfSegment) return CollisionFlags::Below;
  if (dy > halfSegment) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

// Sideways, a wall or a too steep slope stops the motion along its horizontal normal, so it
// cannot be climbed; a walkable slope is followed up its plane. False when nothing is left to
// slide along.
bool SlideSideways(const MoveContext& m, const btVector3& n, float dy, const btVector3& left,
                   btVector3& motion) {
  btVector3 plane = n;
  if (!(dy < -m.halfSegment && n.y() >= m.cosLimit)) {
    plane.setY(0.f);
    if (plane.length2() < kNoHeading) return false;
    plane.normalize();
  }
  motion = left - plane * left.dot(plane);
  return true;
}

// Going down, walkable ground ends the pass; anything else is slid along. False when the
// pass ends.
bool SlideDown(const MoveContext& m, const SweepHit& sweep, float dy, const btVector3& left,
               Landing& landing, btVector3& motion) {
  const btVector3& n = sweep.normal;
  if (dy < -m.halfSegment && Walkable(m, sweep.point, n)) {
    landing.onGround = true;
    landing.groundY = sweep.point.y();
    return false;
  }
  landing.onGround = false;
  motion = left - n * left.dot(n);
  return true;
}

// Collide-and-slide of the capsule from `p` along `motion`; returns where it stopped.
btVector3 Slide(const MoveContext& m, btVector3 p, btVector3 motion, Pass pass, Outcome& out) {
  for (int i = 0; i < CharacterController::kMaxSlideIterations && motion.length() > kMinMove; ++i) {
    SweepHit sweep(m.self, m.mask, motion);
    m.world.convexSweepTest(m.shape, btTransform(m.rotation, p),
                            btTransform(m.rotation, p + motion), sweep, 0.f);
    if (!sweep.hit) {
      p += motion;
      break;
    }
    const float length = motion.length();
    const btVector3 dir = motion / length;
    const float travel = std::max(0.f, sweep.m_closestHitFraction * length - m.skin);
    p += dir * travel;
    const float dy = sweep.point.y() - p.y();
    out.flags |= SideOf(dy, m.halfSegment);
    const btVector3 left = dir * (length - travel);
    if (pass == Pass::Up) break;
    const bool more = pass == Pass::Down ? SlideDown(m, sweep, dy, left, out.landing, motion)
                                         : SlideSideways(m, sweep.normal, dy, left, motion);
    if (!more) break;
  }
  return p;
}

// Up (by the jump and the step), across, then down (by the fall and what the step climbed).
Outcome Attempt(const MoveContext& m, bool step) {
  Outcome out;
  btVector3 p = m.start;
  const float stepUp = step && m.horizontal.length() > kMinMove ? m.stepOffset : 0.f;
  const float rise = std::max(m.vertical, 0.f) + stepUp;
  if (rise > 0.f) p = Slide(m, p, btVector3(0.f, rise, 0.f), Pass::Up, out);
  const float climbed = std::max(0.f, (p.y() - m.start.y()) - std::max(m.vertical, 0.f));
  p = Slide(m, p, m.horizontal, Pass::Side, out);
  const float drop = climbed + std::max(-m.vertical, 0.f);
  if (drop > 0.f) p = Slide(m, p, btVector3(0.f, -drop, 0.f), Pass::Down, out);
  out.end = p;
  return out;
}

float Progress(const MoveContext& m, const btVector3& p) {
  return btVector3(p.x() - m.start.x(), 0.f, p.z() - m.start.z()).length2();
}

// The move with the step, unless the step made it worse.
Outcome StepOrWalk(const MoveContext& m) {
  Outcome out = Attempt(m, m.stepOffset > 0.f);
  const float feet = m.start.y() - m.halfSegment - m.radius;
  if (m.stepOffset > 0.f && out.end.y() > m.start.y() + m.skin &&
      (!out.landing.onGround || out.landing.groundY > feet + m.stepOffset + m.skin)) {
    // The step climbed onto something too steep to stand on, or perched on an edge higher than
    // a step: take the move without it.
    return Attempt(m, false);
  }
  if (m.stepOffset > 0.f && Progress(m, out.end) + kMinMove < m.horizontal.length2()) {
    // Lifted by the step, the capsule may meet an overhang it would pass under: when the step
    // fell short, keep whichever gets further.
    Outcome flat = Attempt(m, false);
    if (Progress(m, flat.end) > Progress(m, out.end) + kMinMove) return flat;
  }
  return out;
}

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

void CharacterController::RefuseMove() {
  if (m_ReportedBadMove) return;
  Log::Errorf("physics: '%s': character controller move is not finite; ignored",
              gameObject()->name().c_str());
  m_ReportedBadMove = true;
}

void CharacterController::Commit(const glm::vec3& moved, CollisionFlags flags, bool onGround) {
  transform()->SetPosition(transform()->position() + moved);
  PhysicsAccess::Sync(*this, true);
  m_Flags = flags;
  const float dt = Time::deltaTime();
  if (dt > 0.f) {
    m_Velocity = moved / dt;
    m_IsGrounded = onGround;
  }
}

CollisionFlags CharacterController::Move(const glm::vec3& displacement) {
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
      !std::isfinite(displacement.z)) {
    RefuseMove();
    return CollisionFlags::None;
  }
  if (m_World == nullptr) return CollisionFlags::None;
  PhysicsAccess::SyncWorld(*m_World);
  PhysicsAccess::Sync(*this, false);
  if (m_PushOutPending) PushOut();
  const MoveContext context = ContextFor(*this, displacement);
  const Outcome outcome = StepOrWalk(context);
  Commit(ToGlm(outcome.end - context.start), outcome.flags, outcome.landing.onGround);
  return outcome.flags;
}

}  // namespace engine
