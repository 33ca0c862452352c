/*
 * Turns the entity's Attacking event into one hit-scan shot. Awake subscribes Firing, which takes
 * a randomly deviated direction, shows the flash, casts a ray against hostile and obstacle layers,
 * and reports damage through the message hub. The brain supplies both the target and the layers
 * that count as hostile, so without a brain or a target no shot is made. The spread comes from a
 * seeded stream, which makes the number and order of draws part of a reproducible raid.
 */
#include "game/enemies/enemy_attack_pattern_mercen.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/base/vector.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/hit_box_victim.h"
#include "game/entities/damage_hit_box.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"

namespace game {

void EnemyAttackPattern_Mercen::SeedRandom(std::uint64_t raidSeed) {
  m_SpreadRng = engine::Random::Derive(raidSeed, "EnemyShot");
}

// The subscription is made once and lasts until OnDestroy clears it. A component that finds no
// enemy here never fires.
void EnemyAttackPattern_Mercen::Awake() {
  m_ObstacleMask = engine::Layers::Mask({"Obstacle"});
  if (EnemyEntity* enemy = Enemy()) {
    m_Subscriptions.Listen(enemy->Attacking(), {this, &EnemyAttackPattern_Mercen::Firing});
  }
}

void EnemyAttackPattern_Mercen::OnDestroy() {
  m_Subscriptions.Clear();
}

// Both a missing enemy and a missing brain end in nullptr, with one warning for the component's
// lifetime.
EnemyBrain* EnemyAttackPattern_Mercen::Brain() {
  EnemyEntity* enemy = Enemy();
  EnemyBrain* brain = enemy != nullptr ? enemy->EnemyBrain().Get() : nullptr;
  if (brain == nullptr && !m_ReportedNoBrain) {
    m_ReportedNoBrain = true;
    engine::Log::Warningf("EnemyAttackPattern_Mercen: %s has no brain; it never fires",
                          gameObject()->name().c_str());
  }
  return brain;
}

// Falls back to this object's own position when no muzzle is assigned, so a shot still has a
// start.
glm::vec3 EnemyAttackPattern_Mercen::MuzzlePosition() {
  const engine::Transform* muzzle = muzzlePos.Get();
  return muzzle != nullptr ? muzzle->position() : transform()->position();
}

glm::vec3 EnemyAttackPattern_Mercen::CalculateHitscanDir() {
  EnemyBrain* brain = Brain();
  const engine::Transform* target = brain != nullptr ? brain->TargetTransform().Get() : nullptr;
  const glm::vec3 muzzle = MuzzlePosition();
  const glm::vec3 aim = (target != nullptr ? target->position() : muzzle + transform()->Forward()) +
                        glm::vec3(0.f, kAimHeight, 0.f);
  // Left at full length on purpose: the one-metre offset added below then shifts the aim by about
  // a metre at the target, near or far. Normalising here would make the miss grow with distance.
  const glm::vec3 base = aim - muzzle;
  const glm::vec2 disc = m_SpreadRng.InsideUnitCircle();
  // A draw at the centre of the disc has no direction to normalise, so the shot goes straight at
  // the aim point. This path also skips the second draw from the stream.
  if (disc.x * disc.x + disc.y * disc.y < kZeroDiscPointSqr) return base;
  EnemyEntity* enemy = Enemy();
  // The offset is spread over the enemy's right and up axes; this object's own axes stand in when
  // the entity has no transform.
  const engine::Transform* frame = enemy != nullptr ? enemy->Transform().Get() : nullptr;
  if (frame == nullptr) frame = transform();
  const glm::vec3 offset =
      engine::Vector3::Normalize(disc.x * frame->Right() + disc.y * frame->Up());
  // Draws above 1 count as 1: a larger inaccuracy widens nothing, it only misses more often.
  const float t = inaccuracy * m_SpreadRng.Value();
  // With an inaccuracy of 0.6 and a draw of 0.5, t is 0.3, so the shot passes roughly 0.3 metres
  // from the aim point.
  return engine::Vector3::Slerp(base, base + offset, std::clamp(t, 0.f, 1.f));
}

void EnemyAttackPattern_Mercen::ShowFlash(const glm::vec3& at, const glm::vec3& direction) {
  if (muzzleFx.empty()) return;
  PoolManager* pools = PoolManager::Instance();
  // The pool is looked up before the request, so an unknown GUID ends in the single warning below
  // and the shot goes on without a flash.
  PoolableObject* flash = pools != nullptr && pools->FindPool(muzzleFx) != nullptr
                              ? pools->RequestFromPool(muzzleFx)
                              : nullptr;
  if (flash == nullptr) {
    if (!m_ReportedNoFlash) {
      m_ReportedNoFlash = true;
      engine::Log::Warningf("EnemyAttackPattern_Mercen: no muzzle flash to hand out for %s",
                            gameObject()->name().c_str());
    }
    return;
  }
  flash->SetPosRot(at, engine::Quat::LookRotation(direction));
}

void EnemyAttackPattern_Mercen::Firing() {
  EnemyBrain* brain = Brain();
  if (brain == nullptr || brain->TargetTransform().Get() == nullptr) return;
  const glm::vec3 muzzle = MuzzlePosition();
  const glm::vec3 direction = engine::Vector3::Normalize(CalculateHitscanDir());
  ShowFlash(muzzle, direction);
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  engine::RaycastHit hit;
  if (world != nullptr &&
      world->Raycast(muzzle, direction, fireRange, hit, brain->HostileLayer() | m_ObstacleMask)) {
    // The ray reports its nearest hit, so a wall in front of the target takes the shot. An
    // obstacle yields no box and therefore no damage.
    const engine::GameObject* struck = hit.gameObject();
    const DamageHitBox* box = struck != nullptr && struck->layer() != GameLayers::kObstacle
                                  ? struck->GetComponent<DamageHitBox>()
                                  : nullptr;
    if (box != nullptr) {
      if (EnemyEntity* enemy = Enemy()) {
        IngameMessageHub::SomeoneGetHurt.Invoke(HitBoxVictim(*box),
                                                enemy->GenDamage(box->HitBoxType()));
      }
    }
  }
  AudioMessageHub::PlayInsAudioAtPos.Invoke(atkAudio, muzzle);
}

}  // namespace game
