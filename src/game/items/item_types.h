#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

class ItemDataSO;
class WeaponDataSO;
class ItemInstance;
class WeaponInstance;

// The integer values of these enumerations are stored in the save files and in analytics texts:
// never renumber or reorder them.

enum class ItemNameE : int32_t {
  AmmoPack_45ACP = 0,
  AmmoPack_556X45 = 1,
  AmmoPack_762X39 = 2,
  AmmoPack_762X51 = 3,
  Medic_SyringeN = 4,
  GunScope_RedDot = 5,
  GunScope_Holographic = 6,
  Weapon_M1911 = 7,
  Weapon_AKM = 8,
  Weapon_MP5 = 9,
  Weapon_M1A = 10,
  Weapon_FAMAS = 11,
};

enum class ItemTypeE : int32_t {
  Weapon = 0,
  GunParts = 1,
  Medic = 2,
  Ammo = 3,
  MissionObj = 4,
};

// Not in the order of the gun members of ItemNameE; a weapon definition links the two.
enum class WeaponNameE : int32_t {
  AKM = 0,
  M1911 = 1,
  FAMAS = 2,
  M1A = 3,
  MP5 = 4,
};

enum class FireModeE : int32_t {
  Auto = 0,
  Burst = 1,
};

enum class InventoryTypeE : int32_t {
  Backpack = 0,
  WareHouse = 1,
};

/// The answer of a pick test on the thing in the player's sight.
enum class PickStateE : int32_t {
  WeaponAllGreen = 0,
  WeaponRepeating = 1,
  ItemAllGreen = 2,
  ItemOverWeight = 3,
  MissionObjAllGreen = 4,
  MissionObjCracking = 5,
  MissionObjCracked = 6,
  SeeNothing = 7,
};

/// Snapshot of one storage for the menu panels. The instances are the storage's own, borrowed
/// for the call that received the snapshot; the counts are those of the moment it was taken.
/// A default snapshot (zero capacities, no items) is what an unowned query answers.
class ItemStorageInfo {
 public:
  ItemStorageInfo() = default;
  ItemStorageInfo(int consumedCapacity, int sumCapacity, std::vector<const ItemInstance*> itemList)
      : consumedCapacity(consumedCapacity),
        sumCapacity(sumCapacity),
        itemList(std::move(itemList)) {}

  int ConsumedCapacity() const { return consumedCapacity; }
  int SumCapacity() const { return sumCapacity; }
  const std::vector<const ItemInstance*>& ItemList() const { return itemList; }

  friend bool operator==(const ItemStorageInfo&, const ItemStorageInfo&) = default;

 private:
  int consumedCapacity = 0;  // weight units
  int sumCapacity = 0;       // weight units
  std::vector<const ItemInstance*> itemList;
};

/// Snapshot of the raid backpack and holster for the backpack screen; instances are borrowed as
/// in ItemStorageInfo.
class BackpackInfo {
 public:
  BackpackInfo() = default;
  BackpackInfo(int consumedCapacity, int sumCapacity, std::vector<const ItemInstance*> itemList,
               std::vector<const WeaponInstance*> weaponList, int gearGunIdx)
      : consumedCapacity(consumedCapacity),
        sumCapacity(sumCapacity),
        itemList(std::move(itemList)),
        weaponList(std::move(weaponList)),
        gearGunIdx(gearGunIdx) {}

  int ConsumedCapacity() const { return consumedCapacity; }
  int SumCapacity() const { return sumCapacity; }
  const std::vector<const ItemInstance*>& ItemList() const { return itemList; }
  const std::vector<const WeaponInstance*>& WeaponList() const { return weaponList; }
  int GearGunIdx() const { return gearGunIdx; }

  friend bool operator==(const BackpackInfo&, const BackpackInfo&) = default;

 private:
  int consumedCapacity = 0;  // weight units
  int sumCapacity = 0;       // weight units
  std::vector<const ItemInstance*> itemList;
  std::vector<const WeaponInstance*> weaponList;
  int gearGunIdx = 0;
};

}  // namespace game
