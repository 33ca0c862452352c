/*
 * Answers what a carried gun's perks, damage and ammunition are by combining perk flags copied
 * once from the save record, the live gun component and the shared definition, which is borrowed
 * and must outlive the instance.
 */
#include "game/items/weapon_instance.h"

#include "game/core/hubs/item_operation_message_hub.h"

namespace game {

WeaponInstance::WeaponInstance(IWeaponEquipment* weaponComp, engine::GameObject* weaponGo,
                               const WeaponDataSO* weaponData,
                               const WeaponInstanceSaveData* saveData)
    : weaponComp(weaponComp),
      m_WeaponCompOwner(engine::Handle<engine::Component>::From(
          dynamic_cast<const engine::Component*>(weaponComp))),
      weaponGo(engine::Handle<engine::GameObject>::From(weaponGo)),
      weaponData(weaponData) {
  if (saveData != nullptr) {
    perk_ReduceInaccuracy = saveData->perk_ReduceInaccuracy;
    perk_ReduceRecoil = saveData->perk_ReduceRecoil;
    perk_EnhanceDamage = saveData->perk_EnhanceDamage;
  }
}

int WeaponInstance::AmmoInBackPack() const {
  return ItemOperationMessageHub::CheckBackPackItemCount.Invoke(weaponData->ammoName);
}

int WeaponInstance::AmmoInMagazine() const {
  const IWeaponEquipment* comp = WeaponComp();
  return comp != nullptr ? comp->CurAmmo() : 0;
}

// A power of 30 reads about 33 with the damage perk (30 * 1.1) and 30 without; the shared
// definition is left untouched.
float WeaponInstance::Power() const {
  return weaponData->power * (perk_EnhanceDamage ? kEnhanceDamageFactor : 1.f);
}

}  // namespace game
