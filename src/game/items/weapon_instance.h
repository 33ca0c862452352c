#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/save/save_records.h"

namespace game {

/// One gun in the raid holster: the instantiated model, its gun component and the definition,
/// with the perks the profile had bought when the gun was built. Later purchases do not reach
/// an existing instance.
class WeaponInstance {
 public:
  /// `saveData` may be null (no record): every perk is then off.
  WeaponInstance(IWeaponEquipment* weaponComp, engine::GameObject* weaponGo,
                 const WeaponDataSO* weaponData, const WeaponInstanceSaveData* saveData);

  /// The gun component, or nullptr once the model is gone.
  IWeaponEquipment* WeaponComp() const {
    return m_WeaponCompOwner.Get() != nullptr ? weaponComp : nullptr;
  }
  engine::GameObject* WeaponGo() const { return weaponGo.Get(); }
  const WeaponDataSO* WeaponData() const { return weaponData; }

  /// The backpack's count of this gun's ammunition.
  int AmmoInBackPack() const;
  /// Cartridges in the magazine; 0 once the model is gone.
  int AmmoInMagazine() const;
  bool PerkReduceInaccuracy() const { return perk_ReduceInaccuracy; }
  bool PerkReduceRecoil() const { return perk_ReduceRecoil; }
  bool PerkEnhanceDamage() const { return perk_EnhanceDamage; }
  /// Damage per hit, with the damage perk's bonus.
  float Power() const;

  bool perk_ReduceInaccuracy = false;
  bool perk_ReduceRecoil = false;
  bool perk_EnhanceDamage = false;

 private:
  static constexpr float kEnhanceDamageFactor = 1.1f;

  IWeaponEquipment* weaponComp;
  engine::Handle<engine::Component> m_WeaponCompOwner;  // tells whether weaponComp still lives
  engine::Handle<engine::GameObject> weaponGo;
  const WeaponDataSO* weaponData;
};

}  // namespace game
