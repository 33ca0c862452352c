/*
 * Turns the JSON texts of items and guns into a DefinitionSet, with field tables that pair each
 * key with a member, a range and, for some, a check. LoadFolder reads the two files one after the
 * other; each text goes through ParseList, which has ReadEntries build the entries and then looks
 * for kinds that got none. An entry that raised an error is dropped whole, while reading goes on
 * so that one load reports as many problems as it can. Checks across fields rely on earlier rows
 * of the table having been read, so row order matters. Gun models are attached last, to the guns
 * that survived parsing.
 */
#include "game/items/definition_loader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/base/data_files.h"
#include "engine/base/json.h"
#include "engine/base/json_fields.h"
#include "engine/base/log.h"
#include "engine/render/model_library.h"
#include "game/save/save_records.h"

namespace game {

namespace {

using engine::JsonField;
using engine::JsonNamed;
using engine::JsonRange;
using engine::JsonValue;

// The gun member of ItemNameE each gun must name as itself, by WeaponNameE value.
constexpr auto kGunItemNames =
    std::to_array({ItemNameE::Weapon_AKM, ItemNameE::Weapon_M1911, ItemNameE::Weapon_FAMAS,
                   ItemNameE::Weapon_M1A, ItemNameE::Weapon_MP5});
// CheckOwnItem indexes this array with a WeaponNameE value, so a gun added to kWeaponNames without
// a partner here must stop the build. The size is all that is tested: the order has to be kept by
// hand.
static_assert(kGunItemNames.size() == kWeaponNames.size());

// What the first-run kit puts into a new backpack: it must fit, or a new profile starts with
// part of it lost.
constexpr int kFirstRunAmmoCount = 60;  // AmmoPack_45ACP units
// ParseItems weighs these two counts against the default backpack, so they have to stay equal to
// what the kit really hands out.
constexpr int kFirstRunMedicCount = 1;  // Medic_SyringeN units

// Strictly above zero, for values that end up as divisors, such as fireRate in
// CheckRecoverInterval.
const JsonRange kPositive = JsonRange::GreaterThan(0);
const JsonRange kNonNegative = JsonRange::AtLeast(0);
// Normalized-time tests against animator states are strict and those states stop at 0.99.
const JsonRange kBelowAnimEnd{0.0, 0.99, false, true};

// Four significant digits keep a computed limit readable in a message: a gap of 60 / 900 is
// printed as 0.06667.
std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

// Reads the whole file; false (logged) when it cannot be read.
bool ReadText(const std::filesystem::path& path, std::string_view label, std::string& text) {
  // Holds the cause of a failed read, which the log line below puts in brackets.
  std::string reason;
  std::optional<std::string> read = engine::DataFiles::ReadText(path, reason);
  if (!read) {
    // A string_view need not end in a null character, so its length is passed along with its data;
    // the other messages here do the same.
    engine::Log::Errorf("%.*s: cannot be read (it %s)", static_cast<int>(label.size()),
                        label.data(), reason.c_str());
    return false;
  }
  // Replaces whatever the caller's string held, which lets LoadFolder use one buffer for both
  // files. After a failure the old text is still in it, so the caller must look at the result
  // first.
  text = std::move(*read);
  return true;
}

// A storage divides by unitCapacity and maxStackCount, so zero is refused along with negatives.
const JsonField<ItemDataSO> kItemFields[] = {
    {"itemName", JsonNamed<&ItemDataSO::itemName, kItemNames>, "which kind of item this is"},
    {"itemType", JsonNamed<&ItemDataSO::itemType, kItemTypeNames>,
     "Weapon, GunParts, Medic, Ammo or MissionObj"},
    {"unitCapacity", &ItemDataSO::unitCapacity, "weight units per unit", JsonRange::AtLeast(1)},
    {"price", &ItemDataSO::price, "coins per unit when bought", kNonNegative},
    {"maxStackCount", &ItemDataSO::maxStackCount, "units per on-screen stack",
     JsonRange::AtLeast(1)},
    {"itemAssetReference", &ItemDataSO::itemAssetReference,
     "catalogue key of the object a pickable shows"},
    {"isStackable", &ItemDataSO::isStackable, "whether units share one stack"},
    {"itemDisplayName", &ItemDataSO::itemDisplayName, "name shown in the panels"},
    {"itemIcon", &ItemDataSO::itemIcon, "catalogue key of the panel icon"},
    {"description", &ItemDataSO::description, "text shown in the panels"},
    {"itemEffectCoe", &ItemDataSO::itemEffectCoe, "health points a Medic item gives", kNonNegative},
    {"itemAnimIdx", &ItemDataSO::itemAnimIdx, "the hands' \"ItemIdx\" float while it is used"},
    {"itemAffectAnimThreshold", &ItemDataSO::itemAffectAnimThreshold,
     "normalized time of \"UseItem\" after which it applies", kBelowAnimEnd},
};

// Builds one item from its entry and returns it even when fields were refused. The errors are
// counted on the document, and ReadEntries uses that count to decide whether the item is kept.
std::unique_ptr<ItemDataSO> ParseItem(const JsonValue& entry) {
  engine::WarnUnknownFields(entry, kItemFields);
  auto item = std::make_unique<ItemDataSO>();
  // ItemDataSO starts both of these at 0, which is outside their allowed range; 1 is the smallest
  // value a storage can divide by.
  item->unitCapacity = 1;
  item->maxStackCount = 1;
  engine::ReadFields(entry, kItemFields, *item);
  return item;
}

// Rows for one object inside springDict. ReadSprings applies them to a fresh setting for each
// movement type, so no value carries over from one movement to the next.
const JsonField<SpringMovementSetting> kSpringFields[] = {
    {"isAffectPos", &SpringMovementSetting::isAffectPos, "whether it moves the arms"},
    // The arms stay on screen: a movement shifts them by less than a metre and turns them by
    // less than a half turn.
    {"targetPosOffset", &SpringMovementSetting::targetPosOffset,
     "[x, y, z] metres from the rest pose", JsonRange::Between(-1, 1)},
    {"isAffectRot", &SpringMovementSetting::isAffectRot, "whether it turns the arms"},
    {"targetRotOffset", &SpringMovementSetting::targetRotOffset,
     "[x, y, z] Euler degrees from the rest pose", JsonRange::Between(-180, 180)},
    {"elastic", &SpringMovementSetting::elastic, "added to the release velocity per update",
     kNonNegative},
    // Both are divisors of the movement's progress.
    {"pressedTime", &SpringMovementSetting::pressedTime, "seconds to reach the target", kPositive},
    {"recoverTime", &SpringMovementSetting::recoverTime, "seconds back to rest", kPositive},
};

// Goes over the object twice: first over the keys found in the file, to report names that match no
// movement type, then over the known types, to read each one. Neither pass could do the other's
// work, since a misspelt key is never looked up by the second and an absent one is never met by
// the first.
void ReadSprings(const JsonValue& gun, const JsonField<WeaponDataSO>& field, WeaponDataSO& weapon) {
  const JsonValue springs = gun.RequireObject(field.key);
  if (!springs.Exists()) return;
  for (const std::string& key : springs.Keys()) {
    if (!engine::ValueNamed(kSpringMovementTypeNames, key)) {
      springs[key].Error("is not a spring movement type", false);
    }
  }
  for (const auto& [type, name] : kSpringMovementTypeNames) {
    const JsonValue spring = springs.RequireObject(name);
    // Moves on to the next type instead of returning, so that the remaining movements are still
    // read and their problems reported in the same load.
    if (!spring.Exists()) continue;
    engine::WarnUnknownFields(spring, kSpringFields);
    SpringMovementSetting setting;
    // Both times divide the movement's progress, so a setting never starts out with zero in them.
    setting.pressedTime = 1.f;
    setting.recoverTime = 1.f;
    engine::ReadFields(spring, kSpringFields, setting);
    weapon.springDict[type] = setting;
  }
}

// Degrees of one shot's kick either way: beyond it the view would spin, and a spray's sums would
// leave the float range.
const JsonRange kKickRange = JsonRange::Between(-45, 45);

// Fills sprayPattern in file order, one point per consecutive shot, then compares the length with
// the magazine. It uses weapon.magSize, so the magSize row must stay above the sprayPattern row in
// kWeaponFields.
void ReadSprayPattern(const JsonValue& gun, const JsonField<WeaponDataSO>& field,
                      WeaponDataSO& weapon) {
  const JsonValue pattern = gun.RequireArray(field.key);
  if (!pattern.Exists()) return;
  for (std::size_t i = 0; i < pattern.Size(); ++i) {
    const JsonValue point = pattern[i];
    // A malformed point is reported and passed over, and the loop continues so that later points
    // are examined too. The shorter pattern this leaves is never used, because the error drops the
    // gun.
    if (!point.IsArray() || point.Size() != 2) {
      point.Error("must be [x, y]");
      continue;
    }
    // A coordinate that is refused becomes 0, which keeps the points after it at their own shot
    // index while the rest of the gun is read.
    weapon.sprayPattern.emplace_back(point[0].AsFloat(0.f, kKickRange),
                                     point[1].AsFloat(0.f, kKickRange));
  }
  // A chambered reload holds magSize + 1 rounds and aimed fire reads one point past the kick.
  const std::size_t needed = static_cast<std::size_t>(std::max(weapon.magSize, 0)) + 2;
  // With a magSize of 30 the pattern needs 32 points. The count compared is that of the file, not
  // of sprayPattern, so a malformed point that was skipped above is not reported a second time as
  // a missing one.
  if (pattern.Size() < needed) {
    pattern.Error("must hold at least magSize + 2 = " + std::to_string(needed) + " points (got " +
                      std::to_string(pattern.Size()) + ")",
                  false);
  }
}

// The rows write into the gun itself rather than a separate sound object. Volume is a member of
// the fireSFX member, which a pointer to a WeaponDataSO member cannot reach, so its row uses a
// function; the plus sign turns the lambda into a plain function pointer.
const JsonField<WeaponDataSO> kFireSfxFields[] = {
    {"clip", &WeaponDataSO::fireSfxClipKey, "catalogue key of the shot's sound"},
    {"volume",
     +[](const JsonValue& sfx, const JsonField<WeaponDataSO>& field, WeaponDataSO& weapon) {
       // The volume the gun already has is passed as the fallback for a value that is missing or
       // refused.
       weapon.fireSFX.Volume = sfx.RequireFloat(field.key, weapon.fireSFX.Volume, field.range);
     },
     "0 to 1", JsonRange::Between(0, 1)},
};

// The clip stays a catalogue key, and becomes the sound's GUID once it is one.
void ReadFireSfx(const JsonValue& gun, const JsonField<WeaponDataSO>& field, WeaponDataSO& weapon) {
  const JsonValue sfx = gun.RequireObject(field.key);
  if (!sfx.Exists()) return;
  engine::WarnUnknownFields(sfx, kFireSfxFields);
  engine::ReadFields(sfx, kFireSfxFields, weapon);
  // A key that does not parse as a GUID is no error here: fireSfxClipKey keeps the text and
  // AudioClipAssetRef stays as it was.
  if (std::optional<engine::Guid> guid = engine::Guid::Parse(weapon.fireSfxClipKey)) {
    weapon.fireSFX.AudioClipAssetRef = *guid;
  }
}

// Runs on the weaponItemItemName field and compares it with the gun's weaponName, which therefore
// has to be read first. A gun named M1911 must give Weapon_M1911; anything else is an error on
// that field, and the gun is dropped.
void CheckOwnItem(const JsonValue& value, const WeaponDataSO& weapon) {
  const ItemNameE ownItem = kGunItemNames[static_cast<std::size_t>(weapon.weaponName)];
  if (weapon.weaponItemItemName != ownItem) {
    value.Error("must be the gun's own item " + std::string(ItemNameText(ownItem)));
  }
}

// This is a single upper bound on the enum value. It works as long as the AmmoPack_ members come
// first in ItemNameE and AmmoPack_762X51 is the last of them, so a new ammunition kind has to be
// placed before that member or the bound moved.
void CheckAmmo(const JsonValue& value, const WeaponDataSO& weapon) {
  if (static_cast<int>(weapon.ammoName) > static_cast<int>(ItemNameE::AmmoPack_762X51)) {
    value.Error("must be one of the AmmoPack_ items");
  }
}

// Shorter than the gap between shots (or bursts), the pattern would restart at every shot.
void CheckRecoverInterval(const JsonValue& value, const WeaponDataSO& weapon) {
  // The division needs a fireRate above zero, which the field's range and the starting value in
  // ParseWeapon both provide.
  const double shotInterval = 60.0 / weapon.fireRate;
  const double gap = std::max(shotInterval, static_cast<double>(weapon.burstInterval));
  // A fireRate of 600 gives a shot interval of 0.1 seconds; with a burstInterval of 0.25 the gap
  // is 0.25, and recoverCountInterval has to be greater, since an equal value is refused as well.
  // The burstInterval counts whatever the fireMode is.
  if (weapon.recoverCountInterval <= gap) {
    value.Error("must be > max(60 / fireRate, burstInterval) = " + FormatNumber(gap));
  }
}

using W = WeaponDataSO;
// Row order is part of the rules. The weaponName row comes before weaponItemItemName, magSize
// before sprayPattern, and fireRate and burstInterval before recoverCountInterval, because the
// later field of each pair is checked against the earlier one. Moving a row up would measure it
// against the starting values of ParseWeapon.
const JsonField<WeaponDataSO> kWeaponFields[] = {
    {"id", &W::id, "name shown on the gun card"},
    {"weaponName", JsonNamed<&W::weaponName, kWeaponNames>, "AKM, M1911, FAMAS, M1A or MP5"},
    {"power", &W::power, "damage per hit", kNonNegative},
    {"fireRate", &W::fireRate, "shots per minute", kPositive},
    {"magSize", &W::magSize, "cartridges per magazine", JsonRange::AtLeast(1)},
    {"fireMode", JsonNamed<&W::fireMode, kFireModeNames>, "Auto or Burst"},
    {"burstRound", &W::burstRound, "shots per burst", JsonRange::AtLeast(1)},
    {"burstInterval", &W::burstInterval, "seconds after a burst before the next", kNonNegative},
    {"weaponItemItemName",
     JsonNamed<&W::weaponItemItemName, kItemNames>,
     "the gun's own item, Weapon_ and its name",
     {},
     engine::JsonNeed::Required,
     &CheckOwnItem},
    {"ammoName",
     JsonNamed<&W::ammoName, kItemNames>,
     "the AmmoPack_ item it fires",
     {},
     engine::JsonNeed::Required,
     &CheckAmmo},
    {"unlockPrice", &W::unlockPrice, "coins", kNonNegative},
    {"enhanceDamagePerkPrice", &W::enhanceDamagePerkPrice, "coins", kNonNegative},
    {"reduceRecoilPerkPrice", &W::reduceRecoilPerkPrice, "coins", kNonNegative},
    {"reduceInaccuracyPerkPrice", &W::reduceInaccuracyPerkPrice, "coins", kNonNegative},
    {"sprayPattern", &ReadSprayPattern,
     "[yaw, pitch up] degrees of kick per consecutive shot, at least magSize + 2 of them"},
    // The glide back after a spray lasts its distance over this speed.
    {"recoverSpeed", &W::recoverSpeed, "degrees per second the kick recovers", kPositive},
    {"recoverCountInterval", &W::recoverCountInterval,
     "seconds without a shot before the pattern restarts", kPositive, engine::JsonNeed::Required,
     &CheckRecoverInterval},
    {"baseInaccuracy", &W::baseInaccuracy, "spread of a first shot", kNonNegative},
    {"iterationInaccuracy", &W::iterationInaccuracy, "spread added per shot", kNonNegative},
    {"maxInaccuracy", &W::maxInaccuracy, "the most spread", kNonNegative},
    {"inaccuracyRecoverSpeed", &W::inaccuracyRecoverSpeed, "spread recovered per second",
     kNonNegative},
    {"equipmentAnimOverrider", &W::equipmentAnimOverrider, "the gun animator's override set"},
    {"handAnimOverrider", &W::handAnimOverrider, "the hands animator's override set"},
    {"reloadCompleteThreshold", &W::reloadCompleteThreshold,
     "normalized time of \"Reload\" at which the magazine is full", kBelowAnimEnd},
    {"emptyReloadCompleteThreshold", &W::emptyReloadCompleteThreshold,
     "the same for a reload from empty", kBelowAnimEnd},
    {"springDict", &ReadSprings, "the arms' spring movements, one object per movement type"},
    {"gunAssetReference", &W::gunAssetReference, "catalogue key of the gun model"},
    {"gunModel", &W::gunModel, "name of the greybox model in data/models the gun draws"},
    {"gunShowcaseReference", &W::gunShowcaseReference, "catalogue key of the gunsmith model"},
    {"ammoCasingReference", &W::ammoCasingReference, "catalogue key of the ejected casing"},
    {"dirtImpactAssetReference", &W::dirtImpactAssetReference,
     "catalogue key of a hit on the level"},
    {"bloodImpactAssetReference", &W::bloodImpactAssetReference,
     "catalogue key of a hit on a body"},
    {"caliber", &W::caliber, "shown on the gun card"},
    {"description", &W::description, "shown on the gun card"},
    {"gunImage", &W::gunImage, "catalogue key of the gun card picture"},
    {"gunIcon", &W::gunIcon, "catalogue key of the holster icon"},
    {"fireSFX", &ReadFireSfx, "the shot's sound: {\"clip\": catalogue key, \"volume\": 0 to 1}"},
};

// Returns a gun in every case, complete or not, and leaves the decision to drop it to ReadEntries.
// The gunModel is just a name at this point; ResolveGunModels loads it later.
std::unique_ptr<WeaponDataSO> ParseWeapon(const JsonValue& gun) {
  engine::WarnUnknownFields(gun, kWeaponFields);
  // A refused value keeps what the gun held before it was read; the checks that follow it
  // (spray pattern length, recovery interval) then measure against these.
  auto weapon = std::make_unique<WeaponDataSO>();
  // With these values a refused fireRate still gives a shot interval of 60 / 60 = 1 second, and a
  // refused magSize asks for 1 + 2 = 3 spray points.
  weapon->fireRate = 60.f;
  weapon->magSize = 1;
  weapon->burstRound = 1;
  weapon->recoverCountInterval = 1.f;
  engine::ReadFields(gun, kWeaponFields, *weapon);
  return weapon;
}

// Parses `text` and reads each element of `listKey` with `parse`, marking the kinds defined in
// `seen`; an entry with any error is left out whole.
template <typename Def, typename E>
void ReadEntries(std::string_view text, std::string_view label, std::string_view listKey,
                 std::string_view consequence, std::unique_ptr<Def> (*parse)(const JsonValue&),
                 E Def::*kind, std::vector<std::unique_ptr<Def>>& out, DefinitionSet& set,
                 std::vector<bool>& seen) {
  // The document lives as long as this call. Definitions hold their own copies of the values, and
  // the counts are added to the set before it goes.
  engine::JsonDocument document;
  if (!document.Parse(text, label)) {
    // Text that is not valid JSON counts as one error here. ParseList then finds every kind
    // undefined and adds one for each, so a broken weapons text comes to 1 + 5 errors.
    ++set.errorCount;
    return;
  }
  JsonValue root = document.Root();
  root.WarnUnknownKeys({listKey});
  JsonValue list = root.RequireArray(listKey);
  for (std::size_t i = 0; i < list.Size(); ++i) {
    JsonValue entry = list[i].WithConsequence(consequence);
    // Errors are counted for the whole document, so the entry is judged by the difference. This
    // also catches errors raised deep inside it, in a spring or a spray point.
    const int errorsBefore = document.ErrorCount();
    if (!entry.IsObject()) {
      entry.Error("must be an object");
      continue;
    }
    std::unique_ptr<Def> definition = parse(entry);
    if (document.ErrorCount() != errorsBefore) continue;
    // The enum value serves directly as an index into seen, so the values of a kind have to run
    // from 0 up to one less than the number of names.
    const std::size_t index = static_cast<std::size_t>((*definition).*kind);
    // Both definitions stay in the list, and the later one wins because FindItem and the item
    // manager's registries keep the last they meet. The warning goes through list[i] and not
    // entry, whose consequence text would claim that the entry was skipped.
    if (seen[index]) list[i].Warning("repeats an earlier definition, which it replaces", false);
    seen[index] = true;
    out.push_back(std::move(definition));
  }
  // Added rather than assigned, because one set gathers the counts of both files.
  set.errorCount += document.ErrorCount();
  set.warningCount += document.WarningCount();
}

// The entries of `listKey`, then an error for each of `kinds` left without a definition.
template <typename Def, typename E, std::size_t N>
void ParseList(std::string_view text, std::string_view label, std::string_view listKey,
               std::string_view consequence, std::unique_ptr<Def> (*parse)(const JsonValue&),
               E Def::*kind, const std::array<engine::EnumName<E>, N>& kinds,
               std::vector<std::unique_ptr<Def>>& out, DefinitionSet& set) {
  // Sized by the table of kinds, one flag for each, and filled in by ReadEntries.
  std::vector<bool> seen(N, false);
  ReadEntries(text, label, listKey, consequence, parse, kind, out, set, seen);
  for (const auto& [value, name] : kinds) {
    // An entry dropped for an error leaves its flag unset, so a gun with one refused price counts
    // twice: once for the price and once for the missing definition.
    if (seen[static_cast<std::size_t>(value)]) continue;
    // The document is gone by now, so the message is written and counted by hand in the same form
    // as the others.
    engine::Log::Errorf("%.*s: %.*s: no definition for %.*s", static_cast<int>(label.size()),
                        label.data(), static_cast<int>(listKey.size()), listKey.data(),
                        static_cast<int>(name.size()), name.data());
    ++set.errorCount;
  }
}

// Returns null when the set has no such item. The result is borrowed from the set and lasts as
// long as the set keeps that item.
const ItemDataSO* FindItem(const DefinitionSet& set, ItemNameE name) {
  const ItemDataSO* found = nullptr;  // the last one wins, as in the registry
  for (const auto& item : set.items) {
    if (item->itemName == name) found = item.get();
  }
  return found;
}

}  // namespace

void DefinitionLoader::ParseItems(std::string_view text, std::string_view label,
                                  DefinitionSet& out) {
  // Every kind that can be stored or picked needs a definition, guns included.
  ParseList(text, label, "items", "item skipped", ParseItem, &ItemDataSO::itemName, kItemNames,
            out.items, out);
  const ItemDataSO* ammo = FindItem(out, ItemNameE::AmmoPack_45ACP);
  const ItemDataSO* medic = FindItem(out, ItemNameE::Medic_SyringeN);
  // If either one is missing, ParseList has already counted it, and there is no weight to add up.
  if (ammo != nullptr && medic != nullptr) {
    // With a unitCapacity of 1 for the ammunition and 10 for the syringe, the kit weighs 60 * 1 +
    // 1 * 10 = 70. The sum is made in 64 bits because a large unitCapacity times 60 would not fit
    // in an int.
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
  // Guns are checked without the items: that an ammoName has a definition of its own follows from
  // ParseItems requiring every item kind.
  ParseList(text, label, "weapons", "gun skipped", ParseWeapon, &WeaponDataSO::weaponName,
            kWeaponNames, out.weapons, out);
}

void DefinitionLoader::ResolveGunModels(const std::filesystem::path& modelsDir,
                                        std::string_view label, DefinitionSet& set) {
  // Has to run after ParseWeapons, as it works on the guns already in the set. A gun that a later
  // entry replaces is still in the list, so its model is loaded as well.
  for (const auto& weapon : set.weapons) {
    const std::string_view gun = WeaponNameText(weapon->weaponName);
    if (weapon->gunModel.empty()) {
      engine::Log::Errorf("%.*s: weapons[%.*s].gunModel: missing; the gun shows no model",
                          static_cast<int>(label.size()), label.data(),
                          static_cast<int>(gun.size()), gun.data());
      ++set.errorCount;
      continue;
    }
    const std::string file = weapon->gunModel + ".json";
    // A gunModel of "rifle" reads rifle.json in modelsDir, while messages name it
    // data/models/rifle.json wherever that folder really is.
    weapon->gunModelAsset = engine::ModelLibrary::LoadFile(modelsDir / file, "data/models/" + file);
    // The gun is kept with a null gunModelAsset, so code that draws it has to expect null.
    if (weapon->gunModelAsset == nullptr) {
      engine::Log::Errorf(
          "%.*s: weapons[%.*s].gunModel: no usable model \"%s\" in data/models; the gun shows "
          "no model",
          static_cast<int>(label.size()), label.data(), static_cast<int>(gun.size()), gun.data(),
          weapon->gunModel.c_str());
      ++set.errorCount;
    }
  }
}

// The guns are read even when the items could not be, so one run shows the problems of both files.
// The set is returned whatever happened, and its errorCount tells whether it is complete.
DefinitionSet DefinitionLoader::LoadFolder(const std::filesystem::path& dataDir) {
  DefinitionSet set;
  std::string text;
  const std::string itemsLabel = "data/" + std::string(kItemsFile);
  if (ReadText(dataDir / kItemsFile, itemsLabel, text)) {
    ParseItems(text, itemsLabel, set);
  } else {
    // An unreadable file counts as a single error, since ParseItems does not run and no kind is
    // reported missing.
    ++set.errorCount;
  }
  const std::string weaponsLabel = "data/" + std::string(kWeaponsFile);
  if (ReadText(dataDir / kWeaponsFile, weaponsLabel, text)) {
    ParseWeapons(text, weaponsLabel, set);
    // Inside this branch because without the weapons file there are no guns to give models to.
    ResolveGunModels(dataDir / kModelsFolder, weaponsLabel, set);
  } else {
    ++set.errorCount;
  }
  return set;
}

}  // namespace game
