/*
 * Brings records read from the save files within their rules, changing them in place. A value that
 * breaks a rule is logged, then replaced or dropped, and its key goes into the caller's
 * SaveRepairs. Item and weapon lists are rebuilt in a second vector that is moved back when
 * complete. The weapon repair depends on its order: unknown guns and slots go first, because the
 * later steps use the slot as an array index and look guns up in the finished list.
 */
#include "game/save/save_repairs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"

namespace game {
namespace {

bool IsKnownWeapon(WeaponNameE name) {
  return !engine::NameOf(kWeaponNames, name).empty();
}

// For log lines: the member name, or the raw number of a value outside the enumeration.
std::string WeaponLabel(WeaponNameE name) {
  std::string_view text = engine::NameOf(kWeaponNames, name);
  if (!text.empty()) return std::string(text);
  // Appending, not "#" + ..., which trips a false overlap warning in GCC 12.
  std::string label = "#";
  label += std::to_string(static_cast<int>(name));
  return label;
}

// GearingStatsE has a fixed int32_t base, so a record can carry any integer, say 5. This test is
// what later lets RepairLoadedWeapons index slotTaken with the slot.
bool IsKnownSlot(GearingStatsE slot) {
  return slot == GearingStatsE::UnGear || slot == GearingStatsE::Slot1 ||
         slot == GearingStatsE::Slot2;
}

// `key` is the storage's own key and the prefix of each path reported: "backpackSaveData" gives
// "backpackSaveData.capacity". Any positive capacity is kept, so an upgraded backpack of 350 stays
// at 350, while 0 becomes the default of 200.
void RepairStorage(ItemStorageSaveData& storage, InventoryTypeE type, int defaultCapacity,
                   const std::string& key, SaveRepairs& repairs) {
  if (storage.inventoryType != type) {
    engine::Log::Warningf("ItemSaveData.json: %s.inventoryType: wrong kind (got %d); set to %d",
                          key.c_str(), static_cast<int>(storage.inventoryType),
                          static_cast<int>(type));
    storage.inventoryType = type;
    repairs.Add(key + ".inventoryType");
  }
  if (storage.capacity <= 0) {
    engine::Log::Warningf("ItemSaveData.json: %s.capacity: must be > 0 (got %d); set to %d",
                          key.c_str(), storage.capacity, defaultCapacity);
    storage.capacity = defaultCapacity;
    repairs.Add(key + ".capacity");
  }
  const std::string listKey = key + ".ItemInsSaveDataList";
  std::vector<ItemInsSaveData> kept;
  kept.reserve(storage.ItemInsSaveDataList.size());
  for (const ItemInsSaveData& item : storage.ItemInsSaveDataList) {
    const int name = static_cast<int>(item.itemName);
    // Accepts 0 to size - 1, which relies on the item values running from zero without gaps, in
    // step with kItemNames.
    if (name < 0 || name >= static_cast<int>(kItemNames.size())) {
      engine::Log::Warningf("ItemSaveData.json: %s: unknown itemName %d; entry dropped",
                            listKey.c_str(), name);
      repairs.Add(listKey);
      continue;
    }
    // A count of 0 passes and the entry stays. Because this test comes before the search for
    // duplicates, a later negative entry cannot replace a good one: counts 3 and then -1 for the
    // same item leave 3.
    if (item.itemCount < 0) {
      engine::Log::Warningf(
          "ItemSaveData.json: %s: itemName %d has a negative count (got %d); entry dropped",
          listKey.c_str(), name, item.itemCount);
      repairs.Add(listKey);
      continue;
    }
    auto same = std::find_if(kept.begin(), kept.end(),
                             [&](const ItemInsSaveData& k) { return k.itemName == item.itemName; });
    if (same != kept.end()) {
      // The item storages let a later entry replace an earlier one; summing here would hand
      // out units the storage never counted.
      engine::Log::Warningf(
          "ItemSaveData.json: %s: itemName %d listed twice; the later count %d replaces %d",
          listKey.c_str(), name, item.itemCount, same->itemCount);
      // The item keeps its first position and takes the last count: (A, 3), (B, 1), (A, 5) becomes
      // (A, 5), (B, 1).
      same->itemCount = item.itemCount;
      repairs.Add(listKey);
      continue;
    }
    kept.push_back(item);
  }
  storage.ItemInsSaveDataList = std::move(kept);
}

void RepairSetting(float& field, float fallback, float low, float high, const char* key,
                   SaveRepairs& repairs) {
  // NaN needs its own test: it compares false with both bounds, so the range test below would let
  // it through. Infinities do fail the range test and are clamped.
  if (std::isnan(field)) {
    engine::Log::Warningf("playerSettingSaveData.json: %s: not a number; default used", key);
    field = fallback;
    repairs.Add(key);
  } else if (field < low || field > high) {
    // A number out of range goes to the nearer bound, not to the default: a field of view of 100
    // becomes 85, not 70.
    const float clamped = std::clamp(field, low, high);
    engine::Log::Warningf("playerSettingSaveData.json: %s: must be in [%g, %g] (got %g); set to %g",
                          key, low, high, field, clamped);
    field = clamped;
    repairs.Add(key);
  }
}

}  // namespace

void SaveRepairs::Add(std::string_view key) {
  // The key is copied into a string of its own, since callers pass temporaries such as key +
  // ".capacity". Keys stay in the order they were first added, and several dropped entries of one
  // list leave a single key.
  if (std::find(m_Keys.begin(), m_Keys.end(), key) == m_Keys.end()) m_Keys.emplace_back(key);
}

std::string SaveRepairs::Joined() const {
  std::string out;
  for (const std::string& key : m_Keys) {
    if (!out.empty()) out += ", ";
    out += key.empty() ? std::string("(whole file)") : key;
  }
  return out;
}

void RepairLoadedStats(PlayerStatsSaveData& stats, SaveRepairs& repairs) {
  auto floorAtZero = [&repairs](int& field, const char* key) {
    // Zero is valid and leaves no repair. The log line comes before the reset, so it still shows
    // the old value.
    if (field >= 0) return;
    engine::Log::Warningf("PlayerStatsSaveData.json: %s: negative (got %d); set to 0", key, field);
    field = 0;
    repairs.Add(key);
  };
  floorAtZero(stats.coins, "coins");
  floorAtZero(stats.reviveCredit, "reviveCredit");
}

void RepairLoadedItems(ItemSaveData& items, SaveRepairs& repairs) {
  RepairStorage(items.wareHouseSaveData, InventoryTypeE::WareHouse,
                ItemSaveData::wareHouseDefaultCapacity, "wareHouseSaveData", repairs);
  RepairStorage(items.backpackSaveData, InventoryTypeE::Backpack,
                ItemSaveData::backPackDefaultCapacity, "backpackSaveData", repairs);
}

void RepairLoadedWeapons(WeaponStorageSaveData& weapons, bool returningPlayer,
                         SaveRepairs& repairs) {
  constexpr const char* kListKey = "weaponInstanceSaveDatalist";
  std::vector<WeaponInstanceSaveData>& list = weapons.weaponInstanceSaveDatalist;
  std::vector<WeaponInstanceSaveData> kept;
  kept.reserve(std::size(WeaponStorageSaveData::kAllWeapons));
  // Taken by value, so the slot can be corrected on the copy before it is kept while the loaded
  // list stays as it was.
  for (WeaponInstanceSaveData entry : list) {
    if (!IsKnownWeapon(entry.weaponName)) {
      engine::Log::Warningf("WeaponSaveData.json: unknown weaponName %d; entry dropped",
                            static_cast<int>(entry.weaponName));
      repairs.Add(kListKey);
      continue;
    }
    const bool duplicate = std::any_of(
        kept.begin(), kept.end(), [&](const auto& k) { return k.weaponName == entry.weaponName; });
    // The first entry for a gun wins, unlike in the item lists, where the last count does. Its
    // unlock and perks are kept as they are; nothing is merged from the later entry.
    if (duplicate) {
      engine::Log::Warningf("WeaponSaveData.json: %s listed again; later entry dropped",
                            WeaponLabel(entry.weaponName).c_str());
      repairs.Add(kListKey);
      continue;
    }
    if (!IsKnownSlot(entry.gearingStats)) {
      engine::Log::Warningf("WeaponSaveData.json: %s: unknown gearingStats %d; ungeared",
                            WeaponLabel(entry.weaponName).c_str(),
                            static_cast<int>(entry.gearingStats));
      // Only the slot is lost; the gun keeps its unlock and perks. Without this step a slot of 5
      // would index past the end of slotTaken.
      entry.gearingStats = GearingStatsE::UnGear;
      repairs.Add(kListKey);
    }
    kept.push_back(entry);
  }
  for (WeaponNameE name : WeaponStorageSaveData::kAllWeapons) {
    const bool present =
        std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.weaponName == name; });
    if (present) continue;
    engine::Log::Warningf("WeaponSaveData.json: %s missing; added locked and ungeared",
                          WeaponLabel(name).c_str());
    // Missing guns go to the end of the list, so the order of the loaded entries does not change.
    kept.emplace_back(name, false, GearingStatsE::UnGear);
    repairs.Add(kListKey);
  }
  // Indexed by the slot's integer value; element 0 stands for UnGear and is never set, as any
  // number of guns may be ungeared.
  bool slotTaken[3] = {};
  for (WeaponInstanceSaveData& entry : kept) {
    const int slot = static_cast<int>(entry.gearingStats);
    if (slot == 0) continue;
    if (slotTaken[slot]) {
      engine::Log::Warningf("WeaponSaveData.json: %s: slot %d already held; ungeared",
                            WeaponLabel(entry.weaponName).c_str(), slot);
      // List order decides: if two guns claim slot 1, the earlier one keeps it and the later one
      // is ungeared, even when slot 2 is free.
      entry.gearingStats = GearingStatsE::UnGear;
      repairs.Add(kListKey);
      continue;
    }
    slotTaken[slot] = true;
  }
  // Must come before the search for a gun to gear: `list` refers to the vector inside `weapons`,
  // which GetWeaponSaveDataByWeaponName searches.
  list = std::move(kept);

  // A new profile gets its gun from the first-run kit; an old one must never enter a raid unarmed.
  if (!returningPlayer || slotTaken[1] || slotTaken[2]) return;
  auto unlocked = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.isUnlock; });
  // The pointer is used without a null test. That holds as long as kAllWeapons contains the M1911,
  // because the pass above has added each gun that was absent.
  WeaponInstanceSaveData* gun = unlocked != list.end()
                                    ? &*unlocked
                                    : weapons.GetWeaponSaveDataByWeaponName(WeaponNameE::M1911);
  // Changes nothing for a gun found unlocked; it matters for the M1911 fallback, which is reached
  // only when every gun is locked.
  gun->isUnlock = true;
  gun->gearingStats = GearingStatsE::Slot1;
  engine::Log::Warningf("WeaponSaveData.json: no gun geared; %s geared into slot 1",
                        WeaponLabel(gun->weaponName).c_str());
  repairs.Add(kListKey);
}

void RepairLoadedSettings(PlayerSettingSaveData& settings, SaveRepairs& repairs) {
  // A freshly built record supplies the fallbacks, so they follow the field initialisers of
  // PlayerSettingSaveData.
  const PlayerSettingSaveData defaults;
  using R = PlayerSettingSaveData;
  RepairSetting(settings.sfxVolume, defaults.sfxVolume, R::kMinVolume, R::kMaxVolume, "sfxVolume",
                repairs);
  RepairSetting(settings.bgmVolume, defaults.bgmVolume, R::kMinVolume, R::kMaxVolume, "bgmVolume",
                repairs);
  RepairSetting(settings.screenViewSensitivity, defaults.screenViewSensitivity, R::kMinSensitivity,
                R::kMaxSensitivity, "screenViewSensitivity", repairs);
  RepairSetting(settings.handleViewSensitivity, defaults.handleViewSensitivity, R::kMinSensitivity,
                R::kMaxSensitivity, "handleViewSensitivity", repairs);
  // Field, fallback and key all come from the table row, so an axis added to kLookAxes is repaired
  // here without further code.
  for (const R::LookAxis& axis : R::kLookAxes) {
    RepairSetting(settings.*axis.field, defaults.*axis.field, R::kMinSensitivity,
                  R::kMaxSensitivity, axis.key, repairs);
  }
  RepairSetting(settings.handleDeadZone, defaults.handleDeadZone, R::kMinDeadZone, R::kMaxDeadZone,
                "handleDeadZone", repairs);
  RepairSetting(settings.aimAssistStrength, defaults.aimAssistStrength, R::kMinAimAssist,
                R::kMaxAimAssist, "aimAssistStrength", repairs);
  RepairSetting(settings.fieldOfView, defaults.fieldOfView, R::kMinFieldOfView, R::kMaxFieldOfView,
                "fieldOfView", repairs);
  RepairSetting(settings.screenShakeScale, defaults.screenShakeScale, R::kMinComfortScale,
                R::kMaxComfortScale, "screenShakeScale", repairs);
  RepairSetting(settings.viewKickScale, defaults.viewKickScale, R::kMinComfortScale,
                R::kMaxComfortScale, "viewKickScale", repairs);
  if (!R::IsLanguage(settings.language)) {
    // Only a short, printable prefix of what was stored is quoted: the file is outside input.
    std::string shown = settings.language.substr(0, 16);
    // Control bytes and DEL become '?', so a stored line break cannot split the log line. The cast
    // matters where char is signed: bytes from 0x80 up would be negative there and be replaced as
    // well.
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    engine::Log::Warningf(
        "playerSettingSaveData.json: language: must be \"zh\" or \"en\" (got \"%s\"); "
        "Chinese used",
        shown.c_str());
    settings.language = defaults.language;
    repairs.Add("language");
  }
}

}  // namespace game
