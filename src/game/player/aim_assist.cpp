/*
 * Slows the player's turning near an enemy and lets the view follow part of that enemy's motion.
 * Hit boxes are gathered when an enemy is born; then each tick BeginTick fixes the view, the Offer
 * calls turn boxes into spheres with an angular gap from the crosshair, and Apply picks the
 * nearest one in sight and alters the look delta. The order matters because gaps are measured
 * against the eye and forward that BeginTick stores. The tracked key and its angles carry over to
 * the next tick, which is how a target's motion is known.
 */
#include "game/player/aim_assist.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/player/wrap_angle_util.h"

namespace game {
namespace {

constexpr float kNearestMetres = 0.05f;  // a box at the eye itself has no direction

float MaxAxis(const glm::vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// A sphere around the whole box: cheap to weigh against the view, and generous by a few
// centimetres at most for the thin boxes of a body.
float BoundingRadius(const engine::Collider& collider, const glm::vec3& scale) {
  switch (collider.shape()) {
    case engine::ColliderShape::Sphere:
      return static_cast<const engine::SphereCollider&>(collider).radius() * MaxAxis(scale);
    case engine::ColliderShape::Capsule:
      return 0.5f * static_cast<const engine::CapsuleCollider&>(collider).height() *
             MaxAxis(scale);
    case engine::ColliderShape::Box:
      // Half the box's diagonal: a box of 0.4 x 0.6 x 0.2 m gives about 0.37 m.
      return 0.5f * glm::length(static_cast<const engine::BoxCollider&>(collider).size() * scale);
    // A mesh gets radius 0 and is weighed as a point at its centre.
    case engine::ColliderShape::Mesh:
      break;
  }
  return 0.f;
}

// Pitch is positive looking down and yaw positive to the right, as the camera turns the view.
glm::vec3 ForwardOf(float pitch, float yaw) {
  const float p = glm::radians(pitch);
  const float y = glm::radians(yaw);
  return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}

// The reverse of ForwardOf, as (pitch, yaw). The direction must not have zero length, which
// OfferSphere ensures by dropping centres nearer than kNearestMetres.
glm::vec2 AnglesOf(const glm::vec3& direction) {
  const float length = glm::length(direction);
  return {glm::degrees(-std::asin(std::clamp(direction.y / length, -1.f, 1.f))),
          glm::degrees(std::atan2(direction.x, direction.z))};
}

}  // namespace

void AimAssist::SetStrength(float strength) {
  m_Strength = std::isfinite(strength) ? std::clamp(strength, 0.f, 1.f) : 0.f;
  // Forgetting the target keeps the next Apply from adding motion measured before the change.
  m_TrackedKey = nullptr;
}

void AimAssist::Listen() {
  m_Subscriptions.Listen(IngameMessageHub::EntityBorn, {this, &AimAssist::OnEntityBorn});
  m_Subscriptions.Listen(SettingMessageHub::OnAimAssistStrengthChange,
                         {this, &AimAssist::OnStrengthChange});
}

void AimAssist::OnEntityBorn(engine::Handle<engine::Transform> root, Entity* entity) {
  if (entity == nullptr || entity->EntityCamp() == Camp::Player) return;
  engine::Transform* top = root.Get();
  if (top == nullptr) return;
  // Read once at birth, so a tick never walks a body's hierarchy.
  std::vector<DamageHitBox*> boxes;
  top->gameObject()->GetComponentsInChildren<DamageHitBox>(boxes, true);
  const auto owner = engine::Handle<Entity>::From(entity);
  for (DamageHitBox* box : boxes) {
    auto* collider = box->gameObject()->GetComponent<engine::Collider>();
    if (collider == nullptr) continue;
    const auto handle = engine::Handle<engine::Collider>::From(collider);
    // An enemy announced twice must not have its boxes stored and weighed twice.
    const bool known = std::any_of(m_Boxes.begin(), m_Boxes.end(),
                                   [&](const KnownBox& b) { return b.collider == handle; });
    if (!known) m_Boxes.push_back({owner, handle});
  }
}

void AimAssist::BeginTick(const glm::vec3& eye, float pitch, float yaw,
                          std::uint32_t obstacleMask) {
  m_Eye = eye;
  m_Forward = ForwardOf(pitch, yaw);
  m_ObstacleMask = obstacleMask;
  m_SphereCount = 0;
}

void AimAssist::OfferKnownEnemies() {
  // Boxes whose enemy or collider is gone are removed for good; those of dead enemies or
  // switched-off colliders are only skipped below, so they count again if that changes.
  std::erase_if(m_Boxes, [](const KnownBox& b) { return !b.owner.Get() || !b.collider.Get(); });
  for (const KnownBox& box : m_Boxes) {
    const Entity* owner = box.owner.Get();
    const engine::Collider* collider = box.collider.Get();
    if (owner == nullptr || collider == nullptr || owner->IsDead()) continue;
    if (!collider->isActiveAndEnabled()) continue;
    const engine::Transform* at = collider->transform();
    OfferSphere(collider, at->TransformPoint(collider->center()),
                BoundingRadius(*collider, at->lossyScale()));
  }
}

void AimAssist::OfferSphere(const void* key, const glm::vec3& centre, float radius) {
  if (m_SphereCount >= kMaxSpheres) return;
  const glm::vec3 towards = centre - m_Eye;
  const float distance = glm::length(towards);
  // Written as a negated test so that a NaN distance is rejected too.
  if (!(distance <= m_Settings.range) || distance < kNearestMetres) return;
  const float cosine = std::clamp(glm::dot(towards / distance, m_Forward), -1.f, 1.f);
  // A radius of 0.2 m at 10 m spans asin(0.02), about 1.15 degrees, so a centre 3 degrees off the
  // crosshair has a gap of about 1.85. A crosshair inside the sphere gives 0.
  const float edge = std::asin(std::clamp(radius / distance, 0.f, 1.f));
  m_Spheres[m_SphereCount++] = {key, centre, glm::degrees(std::max(0.f, std::acos(cosine) - edge))};
}

const AimAssist::Sphere* AimAssist::NearestInSight(float maxGap) {
  // Without a mask or a world no line is cast, and the nearest sphere counts as seen.
  engine::PhysicsWorld* world = m_ObstacleMask != 0 ? engine::PhysicsWorld::Current() : nullptr;
  for (int attempt = 0; attempt < kMaxSightTests; ++attempt) {
    Sphere* best = nullptr;
    for (int i = 0; i < m_SphereCount; ++i) {
      Sphere& s = m_Spheres[i];
      if (s.gap <= maxGap && (best == nullptr || s.gap < best->gap)) best = &s;
    }
    if (best == nullptr) return nullptr;
    if (world == nullptr || !world->Linecast(m_Eye, best->centre, m_ObstacleMask)) return best;
    best->gap = maxGap + 1.f;  // hidden: weigh the next one
  }
  return nullptr;
}

glm::vec2 AimAssist::Apply(const glm::vec2& delta, LookDevice device) {
  const bool idle = delta.x == 0.f && delta.y == 0.f;
  if (device == LookDevice::Mouse || m_Strength <= 0.f || idle) {
    // Nothing is followed across a pause, so the first tick of a new turn never jumps.
    m_TrackedKey = nullptr;
    return delta;
  }
  const float reach = std::max(m_Settings.frictionAngle, m_Settings.adhesionAngle);
  const Sphere* target = NearestInSight(reach);
  if (target == nullptr) {
    m_TrackedKey = nullptr;
    return delta;
  }
  glm::vec2 out = delta;
  if (target->gap <= m_Settings.frictionAngle) {
    // With a factor of 0.5, strength 1 halves the turn and strength 0.5 leaves 0.75 of it.
    out *= 1.f + (m_Settings.frictionFactor - 1.f) * m_Strength;
  }
  const glm::vec2 angles = AnglesOf(target->centre - m_Eye);
  // Motion is only known for the box followed last tick, so a newly chosen one adds nothing yet.
  // Two degrees of drift add one at rate 0.5 and full strength; yaw is wrapped because it jumps
  // between 180 and -180.
  if (target->gap <= m_Settings.adhesionAngle && target->key == m_TrackedKey) {
    const glm::vec2 motion{angles.x - m_TrackedAngles.x,
                           WrapAngleUtil::WrapAngle(angles.y - m_TrackedAngles.y)};
    out += motion * (m_Settings.adhesionRate * m_Strength);
  }
  m_TrackedKey = target->key;
  m_TrackedAngles = angles;
  return out;
}

}  // namespace game
