#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/enum_names.h"

namespace game {

class ItemDataSO;
class WeaponDataSO;
class ItemInstance;
class WeaponInstance;

// The integer values of these enumerations are stored in the save files and in analytics texts:
// never renumber or reorder them. The names are those the designer data and the reports spell.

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

inline constexpr auto kItemNames = std::to_array<engine::EnumName<ItemNameE>>({
    {ItemNameE::AmmoPack_45ACP, "AmmoPack_45ACP"},
    {ItemNameE::AmmoPack_556X45, "AmmoPack_556X45"},
    {ItemNameE::AmmoPack_762X39, "AmmoPack_762X39"},
    {ItemNameE::AmmoPack_762X51, "AmmoPack_762X51"},
    {ItemNameE::Medic_SyringeN, "Medic_SyringeN"},
    {ItemNameE::GunScope_RedDot, "GunScope_RedDot"},
    {ItemNameE::GunScope_Holographic, "GunScope_Holographic"},
    {ItemNameE::Weapon_M1911, "Weapon_M1911"},
    {ItemNameE::Weapon_AKM, "Weapon_AKM"},
    {ItemNameE::Weapon_MP5, "Weapon_MP5"},
    {ItemNameE::Weapon_M1A, "Weapon_M1A"},
    {ItemNameE::Weapon_FAMAS, "Weapon_FAMAS"},
});
static_assert(engine::RunsFromZero(kItemNames));

enum class ItemTypeE : int32_t {
  Weapon = 0,
  GunParts = 1,
  Medic = 2,
  Ammo = 3,
  MissionObj = 4,
};

inline constexpr auto kItemTypeNames = std::to_array<engine::EnumName<ItemTypeE>>({
    {ItemTypeE::Weapon, "Weapon"},
    {ItemTypeE::GunParts, "GunParts"},
    {ItemTypeE::Medic, "Medic"},
    {ItemTypeE::Ammo, "Ammo"},
    {ItemTypeE::MissionObj, "MissionObj"},
});
static_assert(engine::RunsFromZero(kItemTypeNames));

// Not in the order of the gun members of ItemNameE; a weapon definition links the two.
enum class WeaponNameE : int32_t {
  AKM = 0,
  M1911 = 1,
  FAMAS = 2,
  M1A = 3,
  MP5 = 4,
};

inline constexpr auto kWeaponNames = std::to_array<engine::EnumName<WeaponNameE>>({
    {WeaponNameE::AKM, "AKM"},
    {WeaponNameE::M1911, "M1911"},
    {WeaponNameE::FAMAS, "FAMAS"},
    {WeaponNameE::M1A, "M1A"},
    {WeaponNameE::MP5, "MP5"},
});
static_assert(engine::RunsFromZero(kWeaponNames));

enum class FireModeE : int32_t {
  Auto = 0,
  Burst = 1,
};

inline constexpr auto kFireModeNames = std::to_array<engine::EnumName<FireModeE>>({
    {FireModeE::Auto, "Auto"},
    {FireModeE::Burst, "Burst"},
});
static_assert(engine::RunsFromZero(kFireModeNames));

/// Names for messages and reports: "?" for a value outside the enumeration.
constexpr std::string_view ItemNameText(ItemNameE value) {
  return engine::NameOf(kItemNames, value, "?");
}
constexpr std::string_view WeaponNameText(WeaponNameE value) {
  return engine::NameOf(kWeaponNames, value, "?");
}
constexpr std::optional<ItemNameE> ParseItemName(std::string_view text) {
  return engine::ValueNamed(kItemNames, text);
}
constexpr std::optional<WeaponNameE> ParseWeaponName(std::string_view text) {
  return engine::ValueNamed(kWeaponNames, text);
}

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
