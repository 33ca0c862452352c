#pragma once

#include "engine/scene/handle.h"

namespace engine {
class Transform;
}

namespace game {

class DamageHitBox;

/// Whom an enemy's hit on `box` is addressed to: the entity the box names as its root, or the
/// top of the box's hierarchy when it names none. The root is what the battle manager knows the
/// entity by; the top of the hierarchy is not, once the entity sits under a pool or a level
/// folder.
engine::Handle<engine::Transform> HitBoxVictim(const DamageHitBox& box);

}  // namespace game
