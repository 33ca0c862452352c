#pragma once

#include <array>
#include <cstdint>

#include "engine/base/enum_names.h"
#include "engine/scene/handle.h"

namespace engine {
class Transform;
}

namespace game {

class Entity;

/// The faction of an entity.
enum class Camp : int32_t {
  Player = 0,
  Zombie = 1,
  Mercenary = 2,
};

inline constexpr auto kCampNames = std::to_array<engine::EnumName<Camp>>({
    {Camp::Player, "Player"},
    {Camp::Zombie, "Zombie"},
    {Camp::Mercenary, "Mercenary"},
});
static_assert(engine::RunsFromZero(kCampNames));

/// The body region of a hit box.
enum class HitBoxTypeE : int32_t {
  Common = 0,
  Head = 1,
  Limb = 2,
  Torso = 3,
};

inline constexpr auto kHitBoxTypeNames = std::to_array<engine::EnumName<HitBoxTypeE>>({
    {HitBoxTypeE::Common, "Common"},
    {HitBoxTypeE::Head, "Head"},
    {HitBoxTypeE::Limb, "Limb"},
    {HitBoxTypeE::Torso, "Torso"},
});
static_assert(engine::RunsFromZero(kHitBoxTypeNames));

/// One hit, made by the attacker and resolved by the battle manager. Nobody keeps a hit once it
/// is resolved, so it travels by value: the resolver scales its own copy.
class Damage {
 public:
  Damage() = default;
  Damage(float val, HitBoxTypeE hitboxType, engine::Handle<engine::Transform> source)
      : damageVal(val), hitboxType(hitboxType), hitSource(source) {}

  /// The attacker's power at the moment of the hit, before the hit box scales it.
  float DamageVal() const { return damageVal; }
  HitBoxTypeE HitboxType() const { return hitboxType; }
  /// The attacker entity's own transform; null once the attacker is gone.
  engine::Handle<engine::Transform> HitSource() const { return hitSource; }

 private:
  float damageVal = 0.f;
  HitBoxTypeE hitboxType = HitBoxTypeE::Common;
  engine::Handle<engine::Transform> hitSource;

 public:
  /// Damage actually applied; stays 0 (no harm) unless the resolver knows the hit box's region.
  float FinalDamage = 0.f;
};

}  // namespace game
