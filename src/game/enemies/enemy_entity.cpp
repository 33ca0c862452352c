#include "game/enemies/enemy_entity.h"

#include "engine/physics/collider.h"
#include "engine/scene/transform.h"

namespace game {

void EnemyEntity::Awake() {
  Entity::Awake();
  InitFSM();
  Death().AddChangeListener(Value<bool>::ChangeListener(this, &EnemyEntity::OnDeathFlag));
}

void EnemyEntity::InitFSM() {
  brainFsm = BrainMachine::FromEnum();
}

void EnemyEntity::UpdateFsm() {
  if (brainFsm) brainFsm->UpdateFSM();
}

void EnemyEntity::Update() {
  UpdateFsm();
}

EnemyBrainState EnemyEntity::CurBrainState() const {
  const auto* state = brainFsm ? brainFsm->CurActiveState() : nullptr;
  return state != nullptr ? state->CurStateSymbol() : EnemyBrainState::Idle;
}

bool EnemyEntity::ReceiveDamage(Damage d) {
  onDamage.Invoke(d.HitSource());
  return Entity::ReceiveDamage(d);
}

void EnemyEntity::AddHitBoxCollider(engine::Collider* collider) {
  if (collider != nullptr)
    m_HitBoxColliders.push_back(engine::Handle<engine::Collider>::From(collider));
}

void EnemyEntity::OnDeathFlag(bool dead) {
  if (!dead) return;
  // A corpse that still took shots would swallow the bullets meant for whoever stands behind it,
  // and the battle manager would drop their damage anyway.
  for (const engine::Handle<engine::Collider>& handle : m_HitBoxColliders) {
    if (engine::Collider* collider = handle.Get()) collider->SetEnabled(false);
  }
}

}  // namespace game
