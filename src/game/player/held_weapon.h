#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/i_weapon_equipment.h"

namespace game {

/// The gun a player component works with, remembered together with a handle to its component,
/// so a gun whose model has died reads as none instead of being called through.
class HeldWeapon {
 public:
  void Hold(IWeaponEquipment* weapon) {
    m_Weapon = weapon;
    m_Owner = engine::Handle<engine::Component>::From(dynamic_cast<engine::Component*>(weapon));
  }
  void Release() {
    m_Weapon = nullptr;
    m_Owner = {};
  }
  /// The gun while its model lives, else nullptr.
  IWeaponEquipment* Get() const { return m_Owner.Get() != nullptr ? m_Weapon : nullptr; }
  /// The gun last held, live or not: only for comparing.
  const IWeaponEquipment* Remembered() const { return m_Weapon; }

 private:
  IWeaponEquipment* m_Weapon = nullptr;
  engine::Handle<engine::Component> m_Owner;
};

}  // namespace game
