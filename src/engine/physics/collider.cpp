/*
 * Turns collider components into Bullet bodies and keeps those bodies in step with their objects'
 * settings, transforms and layers. Enabling registers a collider with the current PhysicsWorld;
 * while registered, its setters update the body at once, and otherwise they only store values.
 * Shape, centre and transform changes go through Sync, which rebuilds the shape if needed, refiles
 * the body on a layer change and then places it. BuildShape has to come before ConfigureBody,
 * which expects a body and shape to exist. A group member's own body stays out of the dynamics
 * world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
// The constructor takes the value and then raises it, so ids start at 1 and follow construction
// order.
std::uint32_t s_NextColliderId = 1;

// std::fabs lets NaN and infinity through, so the radius and height setters replace those with the
// fallback first.
float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}
}  // namespace

Collider::Collider(ColliderShape shape) : m_Id(s_NextColliderId++), m_Shape(shape) {}

Collider::~Collider() {
  if (m_World != nullptr) m_World->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (m_IsTrigger == trigger) return;
  m_IsTrigger = trigger;
  // The trigger state lives in the body's collision flags, so the body is configured again; its
  // shape stays as it is.
  if (m_World != nullptr) detail::PhysicsAccess::ConfigureBody(*this);
}

void Collider::SetStatic(bool isStatic) {
  if (m_IsStatic == isStatic) return;
  if (m_World != nullptr) {
    // The world keeps moving colliders on their own list; re-registering moves it across.
    PhysicsWorld* world = m_World;
    // The flag changes between the two calls, so the collider leaves under the value it was
    // registered with and comes back under the new one.
    world->Unregister(*this);
    m_IsStatic = isStatic;
    world->Register(*this);
  } else {
    m_IsStatic = isStatic;
  }
}

void Collider::SyncTransform() {
  if (m_World != nullptr) detail::PhysicsAccess::Sync(*this, true);
}

void Collider::SetCenter(const glm::vec3& center) {
  m_Center = center;
  if (m_World != nullptr) detail::PhysicsAccess::Sync(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
  return m_Rigidbody;
}

// The flag is set before Sync because Sync reads it to decide on a rebuild. Outside a world it
// simply stays set until a later sync.
void Collider::MarkShapeDirty() {
  m_ShapeDirty = true;
  if (m_World != nullptr) detail::PhysicsAccess::Sync(*this, true);
}

void Collider::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (world == nullptr) {
    Log::Error("physics: collider enabled without a running engine; it stays out of the world");
    return;
  }
  // The link is made before Register, since IsSimulated reads m_Rigidbody to tell a dynamic body
  // from a kinematic or static one. A disabled Rigidbody is passed over.
  if (Rigidbody* body = GetComponent<Rigidbody>(); body != nullptr && body->isActiveAndEnabled()) {
    m_Rigidbody = body;
    detail::PhysicsAccess::BindRigidbody(*body, *this);
  }
  world->Register(*this);
}

void Collider::OnDisable() {
  if (m_World != nullptr) m_World->Unregister(*this);
}

void Collider::OnDestroy() {
  if (m_World != nullptr) m_World->Unregister(*this);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  m_Size = glm::abs(size);
  MarkShapeDirty();
}

void SphereCollider::SetRadius(float radius) {
  m_Radius = std::fabs(Finite(radius, 0.f));
  MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float radius) {
  m_Radius = std::fabs(Finite(radius, 0.f));
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
  m_Height = std::fabs(Finite(height, 0.f));
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  // The axis later indexes the scale vector in CapsuleParams, so nothing outside 0 to 2 may be
  // stored.
  if (axis < 0 || axis > 2) {
    Log::Errorf("physics: capsule direction must be 0, 1 or 2 (got %d)", axis);
    return;
  }
  m_Direction = axis;
  MarkShapeDirty();
}

// No world is set during construction, so SetStatic only stores the flag here.
MeshCollider::MeshCollider() : Collider(ColliderShape::Mesh) {
  SetStatic(true);
}

// Every check runs before either vector is replaced, which is what keeps the old mesh intact on
// refusal. With 4 vertices, index 3 passes and index 4 is refused. An empty index list passes and
// later becomes an empty shape.
bool MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
  if (indices.size() % 3 != 0) {
    Log::Errorf("physics: mesh index count must be a multiple of 3 (got %zu); mesh kept",
                indices.size());
    return false;
  }
  for (int index : indices) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      Log::Errorf("physics: mesh index %d outside %zu vertices; mesh kept", index, vertices.size());
      return false;
    }
  }
  for (const glm::vec3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Log::Error("physics: mesh vertex is not finite; mesh kept");
      return false;
    }
  }
  m_Vertices = std::move(vertices);
  m_Indices = std::move(indices);
  MarkShapeDirty();
  return true;
}

namespace detail {

ColliderBody::ColliderBody(Collider& collider) : owner(collider) {}

ColliderBody::~ColliderBody() {
  if (watching) owner.transform()->RemovePoseWatcher(*this);
}

void ColliderBody::OnPoseChanged() {
  // A pendingIndex of zero or more means the collider is already queued, so repeated pose changes
  // do not queue it again.
  if (pendingIndex < 0) PhysicsAccess::QueueSync(owner);
}

// The radius grows with the larger of the two scales across the axis, and the height with the
// scale along it, but never below two radii. Radius 0.5 and height 2 on axis 1 at scale (2, 1, 3)
// give radius 1.5 and height max(2, 3) = 3, which is a sphere.
ShapeParams PhysicsAccess::CapsuleParams(float radius, float height, int axis,
                                         const glm::vec3& scale) {
  ShapeParams p;
  const float other = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  p.axis = axis;
  p.radius = radius * other;
  p.height = std::max(height * scale[axis], 2.f * p.radius);
  return p;
}

ShapeParams PhysicsAccess::Params(const Collider& collider, const glm::vec3& scale) {
  ShapeParams p;
  switch (collider.shape()) {
    case ColliderShape::Box:
      p.halfExtents = static_cast<const BoxCollider&>(collider).size() * scale * 0.5f;
      break;
    case ColliderShape::Sphere:
      p.radius = static_cast<const SphereCollider&>(collider).radius() *
                 std::max({scale.x, scale.y, scale.z});
      break;
    case ColliderShape::Capsule:
      // A controller shares the Capsule kind but is not a CapsuleCollider, so it has to be told
      // apart before the static_cast below. Its axis is fixed to Y.
      if (const auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
        p = CapsuleParams(controller->radius(), controller->height(), 1, scale);
      } else {
        const auto& c = static_cast<const CapsuleCollider&>(collider);
        p = CapsuleParams(c.radius(), c.height(), c.direction(), scale);
      }
      break;
    case ColliderShape::Mesh:
      break;
  }
  return p;
}

std::unique_ptr<btCollisionShape> PhysicsAccess::MakeShape(ColliderShape kind,
                                                           const ShapeParams& p) {
  switch (kind) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(p.halfExtents));
      // The margin lies inside the box; keep it small beside thin boxes so they stay sharp.
      const float smallest = std::min({p.halfExtents.x, p.halfExtents.y, p.halfExtents.z});
      // A smallest half extent of 0.1 gives a margin of 0.025; from 0.16 upwards the 0.04 cap
      // applies.
      box->setMargin(std::min(0.04f, smallest * 0.25f));
      return box;
    }
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(p.radius);
    case ColliderShape::Capsule: {
      // Bullet takes the distance between the cap centres, not the full height: height 2 and
      // radius 0.5 leave 1. The clamp in CapsuleParams keeps this from going negative.
      const float cylinder = p.height - 2.f * p.radius;
      if (p.axis == 0) return std::make_unique<btCapsuleShapeX>(p.radius, cylinder);
      if (p.axis == 2) return std::make_unique<btCapsuleShapeZ>(p.radius, cylinder);
      return std::make_unique<btCapsuleShape>(p.radius, cylinder);
    }
    case ColliderShape::Mesh:
      break;
  }
  return nullptr;
}

void PhysicsAccess::BuildShape(Collider& collider, const glm::vec3& scale) {
  ColliderBody& b = *collider.m_Body;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  if (collider.shape() == ColliderShape::Mesh) {
    auto& mesh = static_cast<MeshCollider&>(collider);
    if (mesh.m_Indices.empty()) {
      shape = std::make_unique<btEmptyShape>();
    } else {
      // Bullet keeps pointers into these two vectors instead of copying them, so they must outlive
      // the shape, and a new mesh needs a new shape.
      meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(mesh.m_Indices.size() / 3), mesh.m_Indices.data(),
          static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.m_Vertices.size()),
          &mesh.m_Vertices[0].x, static_cast<int>(sizeof(glm::vec3)));
      auto tri = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true);
      tri->setLocalScaling(ToBt(scale));
      shape = std::move(tri);
    }
  } else {
    const ShapeParams p = Params(collider, scale);
    // Equal parameters keep the current shape and leave the spare alone, for example when a
    // sphere's smaller scale axes change but its largest does not.
    if (b.shape && p == b.shapeParams) {
      b.shapeScale = scale;
      collider.m_ShapeDirty = false;
      return;
    }
    if (b.spare && p == b.spareParams) {
      shape = std::move(b.spare);
    } else {
      shape = MakeShape(collider.shape(), p);
    }
    // The replaced shape becomes the spare. Switching between heights 2 and 1 therefore swaps the
    // same two shapes and allocates nothing after the first time; a third height drops the older
    // one.
    b.spare = std::move(b.shape);
    b.spareParams = b.shapeParams;
    b.shapeParams = p;
  }
  if (!b.body) {
    // The body starts with zero mass; ConfigureBody sets the real mass and flags.
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&collider);
  } else {
    b.body->setCollisionShape(shape.get());
  }
  // The body already points at the new shape, so the old one can go. An old mesh shape is released
  // before the vertex array it refers to.
  b.shape = std::move(shape);
  b.meshArray = std::move(meshArray);
  b.shapeScale = scale;
  collider.m_ShapeDirty = false;
}

btTransform PhysicsAccess::ShapeTransform(const Collider& collider) {
  const Transform* t = collider.transform();
  // The centre offset is scaled by TransformPoint, while the shape's own size already includes the
  // scale, so the body transform carries only rotation and position.
  return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(collider.center())));
}

bool PhysicsAccess::IsSimulated(const Collider& collider) {
  const Rigidbody* rb = collider.m_Rigidbody;
  return rb != nullptr && !rb->isKinematic();
}

void PhysicsAccess::ConfigureBody(Collider& collider) {
  ColliderBody& b = *collider.m_Body;
  if (b.group != nullptr) {
    // A member's body stays out of the world; only its layer counts, for the group's bits.
    b.layer = collider.gameObject()->layer();
    RefreshGroupLayers(*b.group);
    return;
  }
  btDiscreteDynamicsWorld& world = World(collider);
  btRigidBody& body = *b.body;
  // Bullet takes the layer group and mask when a body is added, so a filed body is removed first
  // and added again below.
  if (b.inWorld) world.removeRigidBody(&body);

  const bool simulated = IsSimulated(collider);
  if (simulated) {
    const float mass = collider.m_Rigidbody->mass();
    btVector3 inertia(0.f, 0.f, 0.f);
    b.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
  } else {
    body.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
    body.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    body.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
  }
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!simulated) {
    // Only a static collider without a Rigidbody becomes a Bullet static object; one with a
    // kinematic Rigidbody is kinematic even when marked static.
    flags |= collider.isStatic() && collider.m_Rigidbody == nullptr
                 ? btCollisionObject::CF_STATIC_OBJECT
                 : btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
  }

  const int layer = collider.gameObject()->layer();
  b.layer = layer;
  // Each layer is one bit, so layer 3 gives group 8, and the mask holds the layers it collides
  // with.
  world.addRigidBody(&body, static_cast<int>(1u << layer),
                     static_cast<int>(PhysicsWorld::LayerCollisionMask(layer)));
  if (simulated) {
    const bool gravity = collider.m_Rigidbody->useGravity();
    // Adding a body can overwrite its gravity with the world's, so the choice is applied
    // afterwards. The mass must be set by then, as setGravity ignores a massless body.
    body.setFlags(gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity ? world.getGravity() : btVector3(0.f, 0.f, 0.f));
  }
  b.inWorld = true;
}

bool PhysicsAccess::Sync(Collider& collider, bool force) {
  ColliderBody& b = *collider.m_Body;
  const Transform* t = collider.transform();
  const glm::mat4& matrix = t->localToWorldMatrix();
  const int layer = collider.gameObject()->layer();
  // The matrix is compared bit by bit with the last synced one, so an unmoved collider costs only
  // this test. `force` skips it.
  if (!force && !collider.m_ShapeDirty && layer == b.layer &&
      std::memcmp(&matrix, &b.synced, sizeof matrix) == 0) {
    return false;
  }

  // Mirrored objects have negative scale, and shape sizes need magnitudes.
  const glm::vec3 scale = glm::abs(t->lossyScale());
  const bool reshape = collider.m_ShapeDirty || scale != b.shapeScale;
  if (reshape && b.inWorld && layer == b.layer && !IsSimulated(collider) &&
      collider.shape() != ColliderShape::Mesh) {
    // A static or kinematic body changes shape in place (a stance change): filing it anew would
    // rebuild its broadphase entry mid-frame. Its pairs forget what they cached of the old one.
    BuildShape(collider, scale);
    btDiscreteDynamicsWorld& world = World(collider);
    world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
        b.body->getBroadphaseHandle(), world.getDispatcher());
  } else if (reshape) {
    btDiscreteDynamicsWorld& world = World(collider);
    if (b.inWorld) {
      // The body leaves the world before its shape is swapped, and clearing inWorld stops
      // ConfigureBody from removing it a second time.
      world.removeRigidBody(b.body.get());
      b.inWorld = false;
    }
    BuildShape(collider, scale);
    ConfigureBody(collider);
  } else if (layer != b.layer) {
    ConfigureBody(collider);
  }
  const btTransform xf = ShapeTransform(collider);
  b.body->setWorldTransform(xf);
  b.body->setInterpolationWorldTransform(xf);
  if (b.group != nullptr) SyncMember(collider);
  if (IsSimulated(collider)) b.body->activate(true);
  // Refreshing the bounds after the move lets broadphase queries find the body at its new place
  // without waiting for a step.
  if (b.inWorld) World(collider).updateSingleAabb(b.body.get());
  b.synced = matrix;
  return true;
}

btRigidBody* PhysicsAccess::Body(Collider& collider) {
  return collider.m_Body->body.get();
}

bool PhysicsAccess::InWorld(const Collider& collider) {
  return collider.m_Body && collider.m_Body->inWorld;
}

void PhysicsAccess::Reregister(Collider& collider, PhysicsWorld& world) {
  world.Unregister(collider);
  world.Register(collider);
}

// Works in the shape's local space with strict comparisons, so a point exactly on the surface is
// outside. Mesh and empty shapes contain nothing.
bool PhysicsAccess::ContainsPoint(const Collider& collider, const btVector3& point) {
  const ColliderBody& b = *collider.m_Body;
  const btVector3 local = b.body->getWorldTransform().invXform(point);
  const btCollisionShape* shape = b.shape.get();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::fabs(local.x()) < half.x() && std::fabs(local.y()) < half.y() &&
             std::fabs(local.z()) < half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return local.length() < static_cast<const btSphereShape*>(shape)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      const int axis = capsule->getUpAxis();
      btVector3 onAxis(0.f, 0.f, 0.f);
      // Clamping finds the nearest point on the segment between the cap centres. With radius 0.5
      // and half height 0.5, a point 0.9 up the axis clamps to 0.5 and lies 0.4 away, so inside;
      // at 1.1 it is 0.6 away, so outside.
      onAxis[axis] = btClamped(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
      return (local - onAxis).length() < capsule->getRadius();
    }
    default:
      return false;
  }
}

}  // namespace detail
}  // namespace engine
