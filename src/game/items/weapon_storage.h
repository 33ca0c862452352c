#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/delegate.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/save/save_records.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Weapon registry as the holster reads it: one definition per gun, borrowed.
using WeaponDataRegistry = std::map<WeaponNameE, const WeaponDataSO*>;

/// Makes a copy of the loaded asset registered under a GUID as a child of `parent` and returns
/// it, or nullptr when nothing is registered under it (the source logs that). The resource
/// loader's registry answers it.
using ReferenceAssetInstantiator =
    Delegate<engine::GameObject*(std::string_view assetGuid, engine::Transform* parent)>;

/// The raid holster: at most two live guns built from the definitions and the profile's gun
/// records, and which of them is in the player's hands.
class WeaponStorage {
 public:
  static constexpr int capacity = 2;  // guns

  explicit WeaponStorage(ReferenceAssetInstantiator gunModelSource)
      : m_GunModelSource(gunModelSource) {}

  /// Builds the holster at raid start from the slot-1 and slot-2 guns of `weaponStorageSaveData`
  /// (null reads as nothing geared) and gears up the first.
  void InGameInit(engine::Transform* equipmentRoot,
                  const WeaponStorageSaveData* weaponStorageSaveData,
                  const WeaponDataRegistry& weaponDataDict);
  /// A new, deactivated gun under `equipmentRoot`, or nullptr (logged) when its model or gun
  /// component is missing.
  std::unique_ptr<WeaponInstance> GenNewWeaponInstance(const WeaponDataSO* weaponData,
                                                       engine::Transform* equipmentRoot);
  /// Puts the current gun in the player's hands and the others away.
  void GearUpCurWeapon();
  /// Takes the picked gun into a free place, or in place of the gun in hand when full. Returns
  /// the definition of the gun given up, or nullptr. `picked` (if given) says whether the gun
  /// was taken at all: it is not when its model cannot be built.
  const WeaponDataSO* PickGun(const WeaponDataSO* tWeaponData, engine::Transform* equipmentRoot,
                              bool* picked = nullptr);
  /// Cycles to the next gun and gears it up at once.
  void SwapGun();
  /// Asks the player to lower the gun in hand so the gun at `idx` can be geared; an index that
  /// is current or holds no gun is ignored.
  void SwapGunByIdx(int idx);
  bool CheckIfWeaponRepeating(const WeaponDataSO* tWeaponData) const;
  /// Tells every carried gun, in holster order, that it is dropped, so the magazines go back to
  /// the backpack.
  void CleanTheGunOnExit();

  const std::vector<const WeaponDataSO*>& GearGunDataList() const { return gearGunDataList; }
  /// The carried guns in holster order; the instances stay the holster's own.
  const std::vector<const WeaponInstance*>& GearWeaponInstanceList() const {
    return m_InstanceView;
  }
  int CurGearIdx() const { return curGearIdx; }
  /// A new list of the carried guns' names, in holster order.
  std::vector<WeaponNameE> GearWeaponList() const;

 private:
  void RefreshInstanceView();

  std::vector<const WeaponDataSO*> gearGunDataList;
  std::vector<std::unique_ptr<WeaponInstance>> gearWeaponInstanceList;
  int curGearIdx = 0;
  ReferenceAssetInstantiator m_GunModelSource;
  std::vector<const WeaponInstance*> m_InstanceView;  // what the hubs hand out
};

}  // namespace game
