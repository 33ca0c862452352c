#include "game/items/definition_loader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "game/save/save_records.h"

namespace game {

namespace {

using engine::JsonRange;
using engine::JsonValue;

constexpr std::array<std::pair<std::string_view, ItemNameE>, 12> kItemNames{{
    {"AmmoPack_45ACP", ItemNameE::AmmoPack_45ACP},
    {"AmmoPack_556X45", ItemNameE::AmmoPack_556X45},
    {"AmmoPack_762X39", ItemNameE::AmmoPack_762X39},
    {"AmmoPack_762X51", ItemNameE::AmmoPack_762X51},
    {"Medic_SyringeN", ItemNameE::Medic_SyringeN},
    {"GunScope_RedDot", ItemNameE::GunScope_RedDot},
    {"GunScope_Holographic", ItemNameE::GunScope_Holographic},
    {"Weapon_M1911", ItemNameE::Weapon_M1911},
    {"Weapon_AKM", ItemNameE::Weapon_AKM},
    {"Weapon_MP5", ItemNameE::Weapon_MP5},
    {"Weapon_M1A", ItemNameE::Weapon_M1A},
    {"Weapon_FAMAS", ItemNameE::Weapon_FAMAS},
}};

constexpr std::array<std::pair<std::string_view, ItemTypeE>, 5> kItemTypes{{
    {"Weapon", ItemTypeE::Weapon},
    {"GunParts", ItemTypeE::GunParts},
    {"Medic", ItemTypeE::Medic},
    {"Ammo", ItemTypeE::Ammo},
    {"MissionObj", ItemTypeE::MissionObj},
}};

constexpr std::array<std::pair<std::string_view, WeaponNameE>, 5> kWeaponNames{{
    {"AKM", WeaponNameE::AKM},
    {"M1911", WeaponNameE::M1911},
    {"FAMAS", WeaponNameE::FAMAS},
    {"M1A", WeaponNameE::M1A},
    {"MP5", WeaponNameE::MP5},
}};

// The gun member of ItemNameE each gun must name as itself, by WeaponNameE value.
constexpr std::array<ItemNameE, 5> kGunItemNames{ItemNameE::Weapon_AKM, ItemNameE::Weapon_M1911,
                                                 ItemNameE::Weapon_FAMAS, ItemNameE::Weapon_M1A,
                                                 ItemNameE::Weapon_MP5};

constexpr std::array<std::pair<std::string_view, FireModeE>, 2> kFireModes{{
    {"Auto", FireModeE::Auto},
    {"Burst", FireModeE::Burst},
}};

constexpr std::array<std::pair<std::string_view, SpringMovementType>, 6> kSpringTypes{{
    {"Aim", SpringMovementType::Aim},
    {"Run", SpringMovementType::Run},
    {"CommonHorizontal", SpringMovementType::CommonHorizontal},
    {"CommonVertical", SpringMovementType::CommonVertical},
    {"RunVertical", SpringMovementType::RunVertical},
    {"CommonRot", SpringMovementType::CommonRot},
}};

// What the first-run kit puts into a new backpack: it must fit, or a new profile starts with
// part of it lost.
constexpr int kFirstRunAmmoCount = 60;  // AmmoPack_45ACP units
constexpr int kFirstRunMedicCount = 1;  // Medic_SyringeN units

// Normalized-time tests against animator states are strict and those states stop at 0.99.
const JsonRange kBelowAnimEnd{0.0, 0.99, false, true};

template <typename E, std::size_t N>
std::optional<E> Find(const std::array<std::pair<std::string_view, E>, N>& table,
                      std::string_view name) {
  for (const auto& [text, value] : table) {
    if (text == name) return value;
  }
  return std::nullopt;
}

template <typename E, std::size_t N>
std::string_view NameOf(const std::array<std::pair<std::string_view, E>, N>& table, E value) {
  for (const auto& [text, entry] : table) {
    if (entry == value) return text;
  }
  return "?";
}

template <typename E, std::size_t N>
E RequireEnum(const JsonValue& object, std::string_view key,
              const std::array<std::pair<std::string_view, E>, N>& table, E fallback) {
  JsonValue value = object[key];
  if (!value.Exists()) {
    object.RequireString(key, "");  // reports it missing
    return fallback;
  }
  // A value that is not a string is reported by AsString and answers the sentinel.
  constexpr std::string_view kNotAString = "\x01";
  const std::string text = value.AsString(kNotAString);
  if (text == kNotAString) return fallback;
  if (std::optional<E> found = Find(table, text)) return *found;
  value.Error("is not a known name");
  return fallback;
}

std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

glm::vec3 RequireVec3(const JsonValue& object, std::string_view key) {
  JsonValue list = object.RequireArray(key);
  glm::vec3 result{0.f};
  if (!list.Exists()) return result;
  if (list.Size() != 3) {
    list.Error("must be [x, y, z]");
    return result;
  }
  for (std::size_t i = 0; i < 3; ++i) result[static_cast<int>(i)] = list[i].AsFloat(0.f);
  return result;
}

// Reads the whole file; false (logged) when it cannot be read.
bool ReadText(const std::filesystem::path& path, std::string_view label, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Errorf("%.*s: cannot be read", static_cast<int>(label.size()), label.data());
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = std::move(buffer).str();
  return true;
}

std::unique_ptr<ItemDataSO> ParseItem(const JsonValue& entry) {
  // An unknown key costs the entry nothing, so its warning carries no consequence.
  entry.WithConsequence("").WarnUnknownKeys(
      {"itemName", "itemType", "unitCapacity", "price", "maxStackCount", "itemAssetReference",
       "isStackable", "itemDisplayName", "itemIcon", "description", "itemEffectCoe", "itemAnimIdx",
       "itemAffectAnimThreshold"});
  auto item = std::make_unique<ItemDataSO>();
  item->itemName = RequireEnum(entry, "itemName", kItemNames, ItemNameE::AmmoPack_45ACP);
  item->itemType = RequireEnum(entry, "itemType", kItemTypes, ItemTypeE::Weapon);
  // A storage divides by both of these, so zero is refused along with negatives.
  item->unitCapacity = entry.RequireInt("unitCapacity", 1, JsonRange::AtLeast(1));
  item->price = entry.RequireInt("price", 0, JsonRange::AtLeast(0));
  item->maxStackCount = entry.RequireInt("maxStackCount", 1, JsonRange::AtLeast(1));
  item->itemAssetReference = entry.RequireString("itemAssetReference", "");
  item->isStackable = entry.RequireBool("isStackable", false);
  item->itemDisplayName = entry.RequireString("itemDisplayName", "");
  item->itemIcon = entry.RequireString("itemIcon", "");
  item->description = entry.RequireString("description", "");
  item->itemEffectCoe = entry.RequireFloat("itemEffectCoe", 0.f, JsonRange::AtLeast(0));
  item->itemAnimIdx = entry.RequireFloat("itemAnimIdx", 0.f);
  item->itemAffectAnimThreshold = entry.RequireFloat("itemAffectAnimThreshold", 0.f, kBelowAnimEnd);
  return item;
}

void ParseSprings(const JsonValue& gun, WeaponDataSO& weapon) {
  JsonValue springs = gun.RequireObject("springDict");
  if (!springs.Exists()) return;
  for (const std::string& key : springs.Keys()) {
    if (!Find(kSpringTypes, key)) springs[key].Error("is not a spring movement type", false);
  }
  for (const auto& [name, type] : kSpringTypes) {
    JsonValue spring = springs.RequireObject(name);
    if (!spring.Exists()) continue;
    spring.WithConsequence("").WarnUnknownKeys({"isAffectPos", "targetPosOffset", "isAffectRot",
                                                "targetRotOffset", "elastic", "pressedTime",
                                                "recoverTime"});
    SpringMovementSetting setting;
    setting.isAffectPos = spring.RequireBool("isAffectPos", false);
    setting.targetPosOffset = RequireVec3(spring, "targetPosOffset");
    setting.isAffectRot = spring.RequireBool("isAffectRot", false);
    setting.targetRotOffset = RequireVec3(spring, "targetRotOffset");
    setting.elastic = spring.RequireFloat("elastic", 0.f, JsonRange::AtLeast(0));
    // Both are divisors of the movement's progress.
    setting.pressedTime = spring.RequireFloat("pressedTime", 1.f, JsonRange::GreaterThan(0));
    setting.recoverTime = spring.RequireFloat("recoverTime", 1.f, JsonRange::GreaterThan(0));
    weapon.springDict[type] = setting;
  }
}

void ParseSprayPattern(const JsonValue& gun, WeaponDataSO& weapon) {
  JsonValue pattern = gun.RequireArray("sprayPattern");
  if (!pattern.Exists()) return;
  for (std::size_t i = 0; i < pattern.Size(); ++i) {
    JsonValue point = pattern[i];
    if (!point.IsArray() || point.Size() != 2) {
      point.Error("must be [x, y]");
      continue;
    }
    weapon.sprayPattern.emplace_back(point[0].AsFloat(0.f), point[1].AsFloat(0.f));
  }
  // A chambered reload holds magSize + 1 rounds and aimed fire reads one point past the kick.
  const std::size_t needed = static_cast<std::size_t>(std::max(weapon.magSize, 0)) + 2;
  if (pattern.Size() < needed) {
    pattern.Error("must hold at least magSize + 2 = " + std::to_string(needed) + " points (got " +
                      std::to_string(pattern.Size()) + ")",
                  false);
  }
}

std::unique_ptr<WeaponDataSO> ParseWeapon(const JsonValue& gun) {
  gun.WithConsequence("").WarnUnknownKeys({"id",
                                           "weaponName",
                                           "power",
                                           "fireRate",
                                           "magSize",
                                           "fireMode",
                                           "burstRound",
                                           "burstInterval",
                                           "weaponItemItemName",
                                           "ammoName",
                                           "unlockPrice",
                                           "enhanceDamagePerkPrice",
                                           "reduceRecoilPerkPrice",
                                           "reduceInaccuracyPerkPrice",
                                           "sprayPattern",
                                           "recoverSpeed",
                                           "recoverCountInterval",
                                           "baseInaccuracy",
                                           "iterationInaccuracy",
                                           "maxInaccuracy",
                                           "inaccuracyRecoverSpeed",
                                           "equipmentAnimOverrider",
                                           "handAnimOverrider",
                                           "reloadCompleteThreshold",
                                           "emptyReloadCompleteThreshold",
                                           "springDict",
                                           "gunAssetReference",
                                           "gunShowcaseReference",
                                           "ammoCasingReference",
                                           "dirtImpactAssetReference",
                                           "bloodImpactAssetReference",
                                           "caliber",
                                           "description",
                                           "gunImage",
                                           "gunIcon",
                                           "fireSFX"});
  auto weapon = std::make_unique<WeaponDataSO>();
  weapon->id = gun.RequireString("id", "");
  weapon->weaponName = RequireEnum(gun, "weaponName", kWeaponNames, WeaponNameE::AKM);
  weapon->power = gun.RequireFloat("power", 0.f, JsonRange::AtLeast(0));
  weapon->fireRate = gun.RequireFloat("fireRate", 60.f, JsonRange::GreaterThan(0));
  weapon->magSize = gun.RequireInt("magSize", 1, JsonRange::AtLeast(1));
  weapon->fireMode = RequireEnum(gun, "fireMode", kFireModes, FireModeE::Auto);
  weapon->burstRound = gun.RequireInt("burstRound", 1, JsonRange::AtLeast(1));
  weapon->burstInterval = gun.RequireFloat("burstInterval", 0.f, JsonRange::AtLeast(0));

  weapon->weaponItemItemName =
      RequireEnum(gun, "weaponItemItemName", kItemNames, ItemNameE::Weapon_AKM);
  const ItemNameE ownItem = kGunItemNames[static_cast<std::size_t>(weapon->weaponName)];
  if (gun["weaponItemItemName"].Exists() && weapon->weaponItemItemName != ownItem) {
    gun["weaponItemItemName"].Error("must be the gun's own item " +
                                    std::string(ItemNameText(ownItem)));
  }
  weapon->ammoName = RequireEnum(gun, "ammoName", kItemNames, ItemNameE::AmmoPack_45ACP);
  if (gun["ammoName"].Exists() &&
      static_cast<int>(weapon->ammoName) > static_cast<int>(ItemNameE::AmmoPack_762X51)) {
    gun["ammoName"].Error("must be one of the AmmoPack_ items");
  }

  weapon->unlockPrice = gun.RequireInt("unlockPrice", 0, JsonRange::AtLeast(0));
  weapon->enhanceDamagePerkPrice =
      gun.RequireInt("enhanceDamagePerkPrice", 0, JsonRange::AtLeast(0));
  weapon->reduceRecoilPerkPrice = gun.RequireInt("reduceRecoilPerkPrice", 0, JsonRange::AtLeast(0));
  weapon->reduceInaccuracyPerkPrice =
      gun.RequireInt("reduceInaccuracyPerkPrice", 0, JsonRange::AtLeast(0));
  ParseSprayPattern(gun, *weapon);
  weapon->recoverSpeed = gun.RequireFloat("recoverSpeed", 0.f, JsonRange::AtLeast(0));
  weapon->recoverCountInterval =
      gun.RequireFloat("recoverCountInterval", 1.f, JsonRange::GreaterThan(0));
  // Shorter than the gap between shots (or bursts), the pattern would restart at every shot.
  const double shotInterval = 60.0 / weapon->fireRate;
  const double gap = std::max(shotInterval, static_cast<double>(weapon->burstInterval));
  if (gun["recoverCountInterval"].Exists() && weapon->recoverCountInterval <= gap) {
    gun["recoverCountInterval"].Error("must be > max(60 / fireRate, burstInterval) = " +
                                      FormatNumber(gap));
  }
  weapon->baseInaccuracy = gun.RequireFloat("baseInaccuracy", 0.f, JsonRange::AtLeast(0));
  weapon->iterationInaccuracy = gun.RequireFloat("iterationInaccuracy", 0.f, JsonRange::AtLeast(0));
  weapon->maxInaccuracy = gun.RequireFloat("maxInaccuracy", 0.f, JsonRange::AtLeast(0));
  weapon->inaccuracyRecoverSpeed =
      gun.RequireFloat("inaccuracyRecoverSpeed", 0.f, JsonRange::AtLeast(0));
  weapon->equipmentAnimOverrider = gun.RequireString("equipmentAnimOverrider", "");
  weapon->handAnimOverrider = gun.RequireString("handAnimOverrider", "");
  weapon->reloadCompleteThreshold = gun.RequireFloat("reloadCompleteThreshold", 0.f, kBelowAnimEnd);
  weapon->emptyReloadCompleteThreshold =
      gun.RequireFloat("emptyReloadCompleteThreshold", 0.f, kBelowAnimEnd);
  ParseSprings(gun, *weapon);
  weapon->gunAssetReference = gun.RequireString("gunAssetReference", "");
  weapon->gunShowcaseReference = gun.RequireString("gunShowcaseReference", "");
  weapon->ammoCasingReference = gun.RequireString("ammoCasingReference", "");
  weapon->dirtImpactAssetReference = gun.RequireString("dirtImpactAssetReference", "");
  weapon->bloodImpactAssetReference = gun.RequireString("bloodImpactAssetReference", "");
  weapon->caliber = gun.RequireString("caliber", "");
  weapon->description = gun.RequireString("description", "");
  weapon->gunImage = gun.RequireString("gunImage", "");
  weapon->gunIcon = gun.RequireString("gunIcon", "");
  JsonValue sfx = gun.RequireObject("fireSFX");
  if (sfx.Exists()) {
    sfx.WithConsequence("").WarnUnknownKeys({"clip", "volume"});
    weapon->fireSfxClipKey = sfx.RequireString("clip", "");
    weapon->fireSFX.Volume = sfx.RequireFloat("volume", 0.f, JsonRange::Between(0, 1));
    if (std::optional<engine::Guid> guid = engine::Guid::Parse(weapon->fireSfxClipKey)) {
      weapon->fireSFX.AudioClipAssetRef = *guid;
    }
  }
  return weapon;
}

// Parses `text` and reads each element of `listKey` with `parse`, marking the names defined in
// `seen`; an entry with any error is left out whole.
template <typename Def, typename ParseFn, typename NameFn>
void ParseList(std::string_view text, std::string_view label, std::string_view listKey,
               std::string_view consequence, ParseFn parse, NameFn nameOf,
               std::vector<std::unique_ptr<Def>>& out, DefinitionSet& set,
               std::vector<bool>& seen) {
  engine::JsonDocument document;
  if (!document.Parse(text, label)) {
    ++set.errorCount;
    return;
  }
  JsonValue root = document.Root();
  root.WarnUnknownKeys({listKey});
  JsonValue list = root.RequireArray(listKey);
  for (std::size_t i = 0; i < list.Size(); ++i) {
    JsonValue entry = list[i].WithConsequence(consequence);
    const int errorsBefore = document.ErrorCount();
    if (!entry.IsObject()) {
      entry.Error("must be an object");
      continue;
    }
    std::unique_ptr<Def> definition = parse(entry);
    if (document.ErrorCount() != errorsBefore) continue;
    const std::size_t index = static_cast<std::size_t>(nameOf(*definition));
    if (seen[index]) list[i].Warning("repeats an earlier definition, which it replaces", false);
    seen[index] = true;
    out.push_back(std::move(definition));
  }
  set.errorCount += document.ErrorCount();
  set.warningCount += document.WarningCount();
}

void ReportMissing(std::string_view label, std::string_view listKey, std::string_view name,
                   DefinitionSet& set) {
  engine::Log::Errorf("%.*s: %.*s: no definition for %.*s", static_cast<int>(label.size()),
                      label.data(), static_cast<int>(listKey.size()), listKey.data(),
                      static_cast<int>(name.size()), name.data());
  ++set.errorCount;
}

const ItemDataSO* FindItem(const DefinitionSet& set, ItemNameE name) {
  const ItemDataSO* found = nullptr;  // the last one wins, as in the registry
  for (const auto& item : set.items) {
    if (item->itemName == name) found = item.get();
  }
  return found;
}

}  // namespace

std::string_view ItemNameText(ItemNameE value) {
  return NameOf(kItemNames, value);
}
std::string_view WeaponNameText(WeaponNameE value) {
  return NameOf(kWeaponNames, value);
}
std::optional<ItemNameE> ParseItemName(std::string_view text) {
  return Find(kItemNames, text);
}
std::optional<WeaponNameE> ParseWeaponName(std::string_view text) {
  return Find(kWeaponNames, text);
}

void DefinitionLoader::ParseItems(std::string_view text, std::string_view label,
                                  DefinitionSet& out) {
  std::vector<bool> seen(kItemNames.size(), false);
  ParseList(
      text, label, "items", "item skipped", ParseItem,
      [](const ItemDataSO& item) { return item.itemName; }, out.items, out, seen);
  // Every kind that can be stored or picked needs a definition, guns included.
  for (const auto& [name, value] : kItemNames) {
    if (!seen[static_cast<std::size_t>(value)]) ReportMissing(label, "items", name, out);
  }
  const ItemDataSO* ammo = FindItem(out, ItemNameE::AmmoPack_45ACP);
  const ItemDataSO* medic = FindItem(out, ItemNameE::Medic_SyringeN);
  if (ammo != nullptr && medic != nullptr) {
    const long long kit = static_cast<long long>(kFirstRunAmmoCount) * ammo->unitCapacity +
                          static_cast<long long>(kFirstRunMedicCount) * medic->unitCapacity;
    if (kit > ItemSaveData::backPackDefaultCapacity) {
      engine::Log::Errorf(
          "%.*s: items: unitCapacity of AmmoPack_45ACP and Medic_SyringeN: the first-run kit "
          "needs %lld of the new backpack's %d",
          static_cast<int>(label.size()), label.data(), kit, ItemSaveData::backPackDefaultCapacity);
      ++out.errorCount;
    }
  }
}

void DefinitionLoader::ParseWeapons(std::string_view text, std::string_view label,
                                    DefinitionSet& out) {
  std::vector<bool> seen(kWeaponNames.size(), false);
  ParseList(
      text, label, "weapons", "gun skipped", ParseWeapon,
      [](const WeaponDataSO& weapon) { return weapon.weaponName; }, out.weapons, out, seen);
  for (const auto& [name, value] : kWeaponNames) {
    if (!seen[static_cast<std::size_t>(value)]) ReportMissing(label, "weapons", name, out);
  }
}

DefinitionSet DefinitionLoader::LoadFolder(const std::filesystem::path& dataDir) {
  DefinitionSet set;
  std::string text;
  const std::string itemsLabel = "data/" + std::string(kItemsFile);
  if (ReadText(dataDir / kItemsFile, itemsLabel, text)) {
    ParseItems(text, itemsLabel, set);
  } else {
    ++set.errorCount;
  }
  const std::string weaponsLabel = "data/" + std::string(kWeaponsFile);
  if (ReadText(dataDir / kWeaponsFile, weaponsLabel, text)) {
    ParseWeapons(text, weaponsLabel, set);
  } else {
    ++set.errorCount;
  }
  return set;
}

}  // namespace game
