#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/entities/entity_types.h"

namespace engine {
class Transform;
}

namespace game {

/// Marks a collider of an entity's body as hittable, with its region for the damage scale.
class DamageHitBox : public engine::Component {
 public:
  DamageHitBox() = default;
  DamageHitBox(HitBoxTypeE type, engine::Handle<engine::Transform> owner)
      : hitBoxType(type), root(owner) {}

  HitBoxTypeE HitBoxType() const { return hitBoxType; }
  /// The transform of the entity that owns this box; null once that entity is gone.
  engine::Handle<engine::Transform> Root() const { return root; }

  HitBoxTypeE hitBoxType = HitBoxTypeE::Common;
  engine::Handle<engine::Transform> root;
};

}  // namespace game
