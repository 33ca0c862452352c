/*
 * Resolves a struck hit box to its victim's transform handle, climbing the hierarchy only when no
 * root was set.
 */
#include "game/enemies/hit_box_victim.h"

#include "engine/scene/transform.h"
#include "game/entities/damage_hit_box.h"

namespace game {

engine::Handle<engine::Transform> HitBoxVictim(const DamageHitBox& box) {
  if (!box.Root().IsUnset()) return box.Root();
  return box.transform()->Root()->handle();
}

}  // namespace game
