#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/attempt.h"
#include "game/core/custom_event.h"
#include "game/core/value.h"
#include "game/entities/entity_types.h"

namespace game {

class EntityComponent;

/// Something in a raid that has health, a faction and can be hit: the player and every enemy.
/// It sits on the root object of its hierarchy. Its stats are observable values; its components
/// start from its first frame, in list order.
class Entity : public engine::Component {
 public:
  Value<float>& Health() { return health; }
  const Value<float>& Health() const { return health; }
  Value<glm::vec3>& LookDirection() { return lookDirection; }
  /// Kept up to date by the movement system.
  Value<glm::vec3>& Velocity() { return velocity; }
  /// Kept up to date by the movement system.
  Value<bool>& IsGrounded() { return isGrounded; }
  Attempt<float>& ChangeHealth() { return changeHealth; }
  /// True from the moment health reaches 0; only a revive clears it.
  Value<bool>& Death() { return death; }
  bool IsDead() const { return death.Val(); }
  CustomEvent<>& Respawn() { return respawn; }
  CustomEvent<float>& FallImpact() { return fallImpact; }
  Camp EntityCamp() const { return entityCamp; }
  int HeadBounty() const { return headBounty; }

  /// Health set-up: full health, the clamp into [0, maxHealth] and the death chain. Runs once, in
  /// the creation step, before any listener exists, so the first set notifies nobody.
  virtual void InitStats();
  /// Applies `damage.FinalDamage`; answers whether the entity is dead afterwards.
  virtual bool ReceiveDamage(Damage damage);
  /// Adds health, clamped to the maximum. Healing never clears the death flag.
  virtual void ReceiveHealing(float healAmount);
  /// A hit of this entity's own power on `hitboxType`, from this entity.
  virtual Damage GenDamage(HitBoxTypeE hitboxType);

  /// The components, in start order. Handles, since a component may be destroyed before its
  /// entity; a dead entry is skipped.
  std::vector<engine::Handle<EntityComponent>> entityCompList;
  Camp entityCamp = Camp::Player;
  float maxHealth = 0.f;
  float power = 0.f;   // damage per hit this entity deals itself
  int headBounty = 0;  // coins for the kill

 protected:
  /// The creation step.
  void Awake() override;
  /// The first frame: announce the entity, then start its components.
  void Start() override;

 private:
  float ClampHealth(float previous, float requested);
  void OnHealthChanged(float value);
  void OnDeathChanged(bool dead);

  Value<float> health{0.f};
  Value<glm::vec3> lookDirection{glm::vec3(0.f)};
  Value<glm::vec3> velocity{glm::vec3(0.f)};
  Value<bool> isGrounded{false};
  Attempt<float> changeHealth;
  Value<bool> death{false};
  CustomEvent<> respawn;
  CustomEvent<float> fallImpact;
};

}  // namespace game
