/*
 * Runs an entity's health and death chain and announces the entity to the raid. Start raises
 * EntityBorn before starting the components, so the battle manager can already look the entity up
 * when they run. Once InitStats is done, health changes pass through ClampHealth, and reaching 0
 * sets the death flag, whose listener raises SomeoneInBadShit.
 */
#include "game/entities/entity.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/entities/entity_component.h"

namespace game {

void Entity::Awake() {
  InitStats();
}

void Entity::Start() {
  IngameMessageHub::EntityBorn.Invoke(transform()->handle(), this);
  // By index: a component's start may append to the list.
  for (std::size_t i = 0; i < entityCompList.size(); ++i) {
    if (EntityComponent* component = entityCompList[i].Get()) component->OnEntityStart();
  }
}

void Entity::InitStats() {
  health.Set(maxHealth);
  health.SetFilter(Value<float>::Filter(this, &Entity::ClampHealth));
  health.AddChangeListener(Value<float>::ChangeListener(this, &Entity::OnHealthChanged));
  death.AddChangeListener(Value<bool>::ChangeListener(this, &Entity::OnDeathChanged));
}

float Entity::ClampHealth(float /*previous*/, float requested) {
  // The inner max keeps the upper bound from dropping below 0, because std::clamp needs ordered
  // bounds.
  return std::clamp(requested, 0.f, std::max(maxHealth, 0.f));
}

void Entity::OnHealthChanged(float value) {
  if (value <= 0.f) death.Set(true);
}

void Entity::OnDeathChanged(bool dead) {
  if (dead) IngameMessageHub::SomeoneInBadShit.Invoke(gameObject()->handle());
}

bool Entity::ReceiveDamage(Damage damage) {
  // From 30 health, 50 damage requests -20, which clamps to 0 and sets death, so the answer is
  // true.
  health.Set(health.Val() - damage.FinalDamage);
  return death.Val();
}

void Entity::ReceiveHealing(float healAmount) {
  health.Set(health.Val() + healAmount);
}

Damage Entity::GenDamage(HitBoxTypeE hitboxType) {
  return Damage(power, hitboxType, transform()->handle());
}

}  // namespace game
