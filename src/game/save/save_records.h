#pragma once

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/items/item_types.h"
#include "game/save/save_types.h"

namespace game {

// The records of the four save files. Field order is the key order of the files: do not reorder.
// Records hold data only; the save-data manager decides when a file is written.

/// Player statistics ("PlayerStatsSaveData.json").
class PlayerStatsSaveData {
 public:
  bool isRookie = true;  // the first-run kit has not been granted yet
  bool isExperiencedGame = false;
  int coins = 0;
  int reviveCredit = 0;
  int lastDailyAdRewardGetDay = -1;  // day of the year 1..366, -1 for never

  friend bool operator==(const PlayerStatsSaveData&, const PlayerStatsSaveData&) = default;
};

/// One item kind in a storage.
class ItemInsSaveData {
 public:
  ItemInsSaveData() = default;
  ItemInsSaveData(ItemNameE itemName, int itemCount) : itemName(itemName), itemCount(itemCount) {}

  ItemNameE itemName = ItemNameE::AmmoPack_45ACP;
  int itemCount = 0;

  friend bool operator==(const ItemInsSaveData&, const ItemInsSaveData&) = default;
};

/// One storage: its kind, total capacity and stock in the order the kinds were put in.
class ItemStorageSaveData {
 public:
  ItemStorageSaveData() = default;
  ItemStorageSaveData(InventoryTypeE inventoryType, int capacity)
      : inventoryType(inventoryType), capacity(capacity) {}

  InventoryTypeE inventoryType = InventoryTypeE::Backpack;
  int capacity = 0;  // weight units
  std::vector<ItemInsSaveData> ItemInsSaveDataList;

  /// Replaces the list with (name, count) of every entry of `itemDict`, in its order. Accepts any
  /// range of (ItemNameE, instance) pairs whose instance, or pointer to one, has ItemCount().
  template <typename ItemDict>
  void UpdateData(const ItemDict& itemDict) {
    ItemInsSaveDataList.clear();
    for (const auto& entry : itemDict) {
      // Named references rather than a structured binding, which clang 14 cannot see inside
      // a requires-expression.
      const auto& name = std::get<0>(entry);
      const auto& instance = std::get<1>(entry);
      if constexpr (requires { instance.ItemCount(); }) {
        ItemInsSaveDataList.emplace_back(name, instance.ItemCount());
      } else {
        ItemInsSaveDataList.emplace_back(name, instance->ItemCount());
      }
    }
  }

  friend bool operator==(const ItemStorageSaveData&, const ItemStorageSaveData&) = default;
};

/// Warehouse and backpack ("ItemSaveData.json").
class ItemSaveData {
 public:
  static constexpr int backPackDefaultCapacity = 200;    // weight units
  static constexpr int wareHouseDefaultCapacity = 4000;  // weight units

  ItemStorageSaveData wareHouseSaveData{InventoryTypeE::WareHouse, wareHouseDefaultCapacity};
  ItemStorageSaveData backpackSaveData{InventoryTypeE::Backpack, backPackDefaultCapacity};

  /// Adds units to the backpack without a capacity test. An existing entry of the item grows
  /// (saturating), so a kit granted again over surviving items never creates a second entry.
  void AddItem2BackPackManually(ItemNameE tItemName, int tItemCount) {
    for (ItemInsSaveData& entry : backpackSaveData.ItemInsSaveDataList) {
      if (entry.itemName != tItemName) continue;
      long long sum = static_cast<long long>(entry.itemCount) + tItemCount;
      entry.itemCount = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
      return;
    }
    backpackSaveData.ItemInsSaveDataList.emplace_back(tItemName, tItemCount);
  }
  /// Raises the backpack's capacity; a smaller value is ignored.
  void UpgradeBackpackCapacity(int newCapacity) {
    if (newCapacity >= backpackSaveData.capacity) backpackSaveData.capacity = newCapacity;
  }

  friend bool operator==(const ItemSaveData&, const ItemSaveData&) = default;
};

/// One gun's unlock, slot and perks.
class WeaponInstanceSaveData {
 public:
  WeaponInstanceSaveData() = default;
  WeaponInstanceSaveData(WeaponNameE weaponName, bool isUnlock, GearingStatsE gearingStats)
      : weaponName(weaponName), isUnlock(isUnlock), gearingStats(gearingStats) {}

  WeaponNameE weaponName = WeaponNameE::AKM;
  bool isUnlock = false;
  GearingStatsE gearingStats = GearingStatsE::UnGear;
  bool perk_ReduceInaccuracy = false;
  bool perk_ReduceRecoil = false;
  bool perk_EnhanceDamage = false;

  bool HasPerk(PerkType perk) const {
    switch (perk) {
      case PerkType::ReduceInaccuracy:
        return perk_ReduceInaccuracy;
      case PerkType::ReduceRecoil:
        return perk_ReduceRecoil;
      case PerkType::EnhanceDamage:
        return perk_EnhanceDamage;
    }
    return false;
  }

  friend bool operator==(const WeaponInstanceSaveData&, const WeaponInstanceSaveData&) = default;
};

/// Every gun's record ("WeaponSaveData.json"). A new record holds one locked, ungeared entry per
/// gun in ascending enumeration order; a record read from a file holds exactly the file's list.
class WeaponStorageSaveData {
 public:
  static constexpr auto kAllWeapons = engine::ValuesOf(kWeaponNames);

  WeaponStorageSaveData() {
    weaponInstanceSaveDatalist.reserve(std::size(kAllWeapons));
    for (WeaponNameE name : kAllWeapons) {
      weaponInstanceSaveDatalist.emplace_back(name, false, GearingStatsE::UnGear);
    }
  }

  std::vector<WeaponInstanceSaveData> weaponInstanceSaveDatalist;

  /// Slot → gun, rebuilt from the list on every read. When two entries claim a slot the first
  /// keeps it, as the save-data manager's repair of a loaded list does.
  const std::map<GearingStatsE, WeaponNameE>& GearStatsDict() const {
    gearStatsDict.clear();
    for (const WeaponInstanceSaveData& entry : weaponInstanceSaveDatalist) {
      if (entry.gearingStats != GearingStatsE::UnGear) {
        gearStatsDict.emplace(entry.gearingStats, entry.weaponName);
      }
    }
    return gearStatsDict;
  }

  /// The first entry for the gun, or nullptr.
  WeaponInstanceSaveData* GetWeaponSaveDataByWeaponName(WeaponNameE tWeaponName) {
    for (WeaponInstanceSaveData& entry : weaponInstanceSaveDatalist) {
      if (entry.weaponName == tWeaponName) return &entry;
    }
    return nullptr;
  }
  const WeaponInstanceSaveData* GetWeaponSaveDataByWeaponName(WeaponNameE tWeaponName) const {
    return const_cast<WeaponStorageSaveData*>(this)->GetWeaponSaveDataByWeaponName(tWeaponName);
  }

  bool CheckIfGunUnlock(WeaponNameE tWeaponName) const {
    const WeaponInstanceSaveData* entry = GetWeaponSaveDataByWeaponName(tWeaponName);
    return entry != nullptr && entry->isUnlock;
  }
  void UnlockNewWeapon(WeaponNameE tWeaponName) {
    if (WeaponInstanceSaveData* entry = GetWeaponSaveDataByWeaponName(tWeaponName)) {
      entry->isUnlock = true;
    }
  }
  void UnlockAllWeapon() {
    for (WeaponInstanceSaveData& entry : weaponInstanceSaveDatalist) entry.isUnlock = true;
  }
  /// Sets one perk flag; a flag already set stays set.
  void PerkWeapon(WeaponNameE tWeaponName, PerkType tPerkType) {
    WeaponInstanceSaveData* entry = GetWeaponSaveDataByWeaponName(tWeaponName);
    if (entry == nullptr) return;
    switch (tPerkType) {
      case PerkType::ReduceInaccuracy:
        entry->perk_ReduceInaccuracy = true;
        break;
      case PerkType::ReduceRecoil:
        entry->perk_ReduceRecoil = true;
        break;
      case PerkType::EnhanceDamage:
        entry->perk_EnhanceDamage = true;
        break;
    }
  }
  /// Sets the slot of every entry with that name.
  void ChangeWeaponGearStats(WeaponNameE tWeaponName, GearingStatsE gearingStats) {
    for (WeaponInstanceSaveData& entry : weaponInstanceSaveDatalist) {
      if (entry.weaponName == tWeaponName) entry.gearingStats = gearingStats;
    }
  }

  // The slot map is derived, so only the list decides equality.
  friend bool operator==(const WeaponStorageSaveData& a, const WeaponStorageSaveData& b) {
    return a.weaponInstanceSaveDatalist == b.weaponInstanceSaveDatalist;
  }

 private:
  mutable std::map<GearingStatsE, WeaponNameE> gearStatsDict;
};

/// Sound and look sensitivity ("playerSettingSaveData.json").
class PlayerSettingSaveData {
 public:
  static constexpr float kMinVolume = -80.f;  // decibels
  static constexpr float kMaxVolume = 20.f;   // decibels
  static constexpr float kMinSensitivity = 0.2f;
  static constexpr float kMaxSensitivity = 1.2f;
  static constexpr float kMinDeadZone = 0.f;   // fraction of full stick deflection
  static constexpr float kMaxDeadZone = 0.5f;  // beyond this the stick has little travel left
  static constexpr float kDefaultDeadZone = 0.15f;
  static constexpr float kMinAimAssist = 0.f;
  static constexpr float kMaxAimAssist = 1.f;
  static constexpr float kDefaultFieldOfView = 70.f;  // degrees, vertical: the design's view
  static constexpr float kMinFieldOfView = 55.f;      // degrees, vertical
  static constexpr float kMaxFieldOfView = 85.f;      // degrees, vertical; wider bends the edges
  static constexpr float kMinComfortScale = 0.f;      // still
  static constexpr float kMaxComfortScale = 1.f;      // the design's motion

  bool audioToggle = true;
  float sfxVolume = 0.f;  // decibels
  float bgmVolume = 0.f;  // decibels
  float screenViewSensitivity = 0.4f;
  float handleViewSensitivity = 0.4f;
  // Each device's look per axis. Moving a device's sensitivity above sets both of its axes; a
  // file written before these existed reads them from it, so older profiles turn as they did.
  // The mouse followed the look pad's sensitivity until it had its own.
  float screenViewHorizontalSensitivity = 0.4f;
  float screenViewVerticalSensitivity = 0.4f;
  float handleViewHorizontalSensitivity = 0.4f;  // on-screen fire stick and gamepad stick
  float handleViewVerticalSensitivity = 0.4f;
  float mouseViewHorizontalSensitivity = 0.4f;
  float mouseViewVerticalSensitivity = 0.4f;
  bool invertVertical = false;
  float handleDeadZone = kDefaultDeadZone;  // gamepad stick, fraction of full deflection

  /// One per-axis sensitivity: its field, its key, and the device sensitivity it started from.
  struct LookAxis {
    float PlayerSettingSaveData::*field;
    const char* key;
    float PlayerSettingSaveData::*device;
  };
  static const LookAxis kLookAxes[6];
  float aimAssistStrength = 0.f;  // 0 off to 1 full; files older than it read as off
  // Comfort: files older than these read the design's view, motion and silence.
  bool showFrameRate = false;
  float fieldOfView = kDefaultFieldOfView;  // degrees, vertical
  float screenShakeScale = 1.f;             // share of the arms' sway and bob with each step
  float viewKickScale = 1.f;                // share of a shot's kick of the view and the gun
  bool gamepadRumble = false;               // a rumbling pad on hits and damage
  // The interface's language: Chinese as designed, or English. Files older than it read Chinese.
  static constexpr std::string_view kLanguageChinese = "zh";
  static constexpr std::string_view kLanguageEnglish = "en";
  static bool IsLanguage(std::string_view code) {
    return code == kLanguageChinese || code == kLanguageEnglish;
  }
  std::string language{kLanguageChinese};

  friend bool operator==(const PlayerSettingSaveData&, const PlayerSettingSaveData&) = default;
};

inline constexpr PlayerSettingSaveData::LookAxis PlayerSettingSaveData::kLookAxes[6] = {
    {&PlayerSettingSaveData::screenViewHorizontalSensitivity, "screenViewHorizontalSensitivity",
     &PlayerSettingSaveData::screenViewSensitivity},
    {&PlayerSettingSaveData::screenViewVerticalSensitivity, "screenViewVerticalSensitivity",
     &PlayerSettingSaveData::screenViewSensitivity},
    {&PlayerSettingSaveData::handleViewHorizontalSensitivity, "handleViewHorizontalSensitivity",
     &PlayerSettingSaveData::handleViewSensitivity},
    {&PlayerSettingSaveData::handleViewVerticalSensitivity, "handleViewVerticalSensitivity",
     &PlayerSettingSaveData::handleViewSensitivity},
    {&PlayerSettingSaveData::mouseViewHorizontalSensitivity, "mouseViewHorizontalSensitivity",
     &PlayerSettingSaveData::screenViewSensitivity},
    {&PlayerSettingSaveData::mouseViewVerticalSensitivity, "mouseViewVerticalSensitivity",
     &PlayerSettingSaveData::screenViewSensitivity},
};

}  // namespace game
