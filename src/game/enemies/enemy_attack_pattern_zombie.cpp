/*
 * Turns the entity's Attacking event into one melee blow. Awake subscribes Attacking, which
 * overlaps a box ahead of the head on the brain's hostile layers and reports damage and sound
 * through the message hubs. The collider buffer is a member reused by each blow, so its contents
 * mean nothing beyond the count just returned.
 */
#include "game/enemies/enemy_attack_pattern_zombie.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/hit_box_victim.h"
#include "game/entities/damage_hit_box.h"

namespace game {

void EnemyAttackPattern_Zombie::Awake() {
  if (EnemyEntity* enemy = Enemy()) {
    m_Subscriptions.Listen(enemy->Attacking(), {this, &EnemyAttackPattern_Zombie::Attacking});
  }
}

// Ends the subscription made in Awake, so the entity's event no longer calls into this component.
void EnemyAttackPattern_Zombie::OnDestroy() {
  m_Subscriptions.Clear();
}

glm::vec3 EnemyAttackPattern_Zombie::AtkCenter() {
  EnemyEntity* enemy = Enemy();
  EnemyBrain* brain = enemy != nullptr ? enemy->EnemyBrain().Get() : nullptr;
  const glm::vec3 head = brain != nullptr ? brain->HeadPos() : transform()->position();
  // With the default x of 1, the centre lies 0.5 metres ahead. Facing along world x, the box then
  // spans from 0.5 metres behind the head to 1.5 metres in front.
  return head + transform()->Forward() * (atkRange.x * 0.5f);
}

void EnemyAttackPattern_Zombie::Attacking() {
  EnemyEntity* enemy = Enemy();
  EnemyBrain* brain = enemy != nullptr ? enemy->EnemyBrain().Get() : nullptr;
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (brain == nullptr || world == nullptr) {
    if (!m_ReportedNoBrain) {
      m_ReportedNoBrain = true;
      engine::Log::Warningf("EnemyAttackPattern_Zombie: %s has no brain; its blows land nowhere",
                            gameObject()->name().c_str());
    }
    return;
  }
  const glm::vec3 center = AtkCenter();
  // World-aligned on purpose: the reach follows the facing, the box itself never turns.
  const int found = world->OverlapBox(center, atkRange, brain->HostileLayer(), atkCols);
  if (found <= 0) return;
  // Only the first collider counts, so one blow hurts at most one victim.
  const engine::Collider* first = atkCols[0];
  const DamageHitBox* box = first != nullptr ? first->GetComponent<DamageHitBox>() : nullptr;
  // A collider without a hit box ends the blow here, before the damage and the sound; the other
  // colliders found are not tried.
  if (box == nullptr) return;
  IngameMessageHub::SomeoneGetHurt.Invoke(HitBoxVictim(*box), enemy->GenDamage(box->HitBoxType()));
  AudioMessageHub::PlayInsAudioAtPos.Invoke(atkAudio, center);
}

}  // namespace game
