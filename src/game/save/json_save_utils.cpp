/*
 * Converts the four save records to compact JSON text and back, and loads them from the data
 * folder with a backup to fall back on. Writing goes through CompactObject, which appends to one
 * string; reading goes through FieldReader, which puts a default in place of an unusable field and
 * notes its path in the repairs. Load resets the record, then LoadWith tries the file and its
 * ".bak" in turn, handing each text to the matching FromJsonText until one accepts it. A text is
 * rejected when it does not parse or is not an object; lesser damage costs just the fields or
 * entries concerned.
 */
#include "game/save/json_save_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "game/core/json_text.h"

namespace game {
namespace {

// While this is set, WriteText calls it instead of touching the data folder; it is shared by the
// whole program.
JsonSaveUtils::WriteFunction g_WriteOverride;

// Builds one compact JSON object text; keys are written in the order they are added.
class CompactObject {
 public:
  // The braces follow the object's lifetime: the opening one is appended here, the closing one by
  // the destructor. A nested object must therefore be destroyed before anything more is appended
  // for its parent, or the text comes out misnested.
  explicit CompactObject(std::string& out) : m_Out(out) { m_Out += '{'; }
  ~CompactObject() { m_Out += '}'; }
  CompactObject(const CompactObject&) = delete;
  CompactObject& operator=(const CompactObject&) = delete;

  // Returns the output string so that the caller can append exactly one value straight after the
  // colon.
  std::string& Key(std::string_view key) {
    if (!m_First) m_Out += ',';
    m_First = false;
    m_Out += '"';
    m_Out += key;  // our keys are plain ASCII names
    m_Out += "\":";
    return m_Out;
  }
  void Bool(std::string_view key, bool value) { Key(key) += value ? "true" : "false"; }
  void String(std::string_view key, std::string_view value) { AppendJsonString(Key(key), value); }
  void Int(std::string_view key, int value) { Key(key) += std::to_string(value); }
  void Float(std::string_view key, float value) {
    std::string& out = Key(key);
    // JSON has no NaN or infinity; the manager never stores one, but a file must stay readable.
    if (!std::isfinite(value)) value = 0.f;
    // "-0" would read back as the integer 0 and lose the sign.
    if (value == 0.f && std::signbit(value)) {
      out += "-0.0";
      return;
    }
    // The float 0.1f gives 0.1 here, where its widened double would give 0.10000000149011612. The
    // locale has no influence on to_chars, so the decimal separator stays a point.
    char buffer[32];
    // Shortest text of the float itself (not of a widened double), so it reads back exactly.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
  }

 private:
  std::string& m_Out;
  bool m_First = true;
};

// Enumerations are stored as their numbers, so renumbering an enumerator changes the meaning of
// files already on disk.
template <typename E>
void Enum(CompactObject& object, std::string_view key, E value) {
  object.Int(key, static_cast<int>(value));
}

// Appends one storage as an object to text that already ends in its key. An item entry looks like
// {"itemName":3,"itemCount":2}, and a storage without items gives an empty array.
void WriteStorage(std::string& out, const ItemStorageSaveData& storage) {
  CompactObject object(out);
  Enum(object, "inventoryType", storage.inventoryType);
  object.Int("capacity", storage.capacity);
  std::string& list = object.Key("ItemInsSaveDataList");
  list += '[';
  bool first = true;
  for (const ItemInsSaveData& item : storage.ItemInsSaveDataList) {
    if (!first) list += ',';
    first = false;
    // Its closing brace is written at the end of each pass, before the next comma or the closing
    // bracket.
    CompactObject entry(list);
    Enum(entry, "itemName", item.itemName);
    entry.Int("itemCount", item.itemCount);
  }
  list += ']';
}

// Reads the fields of one object of a save file, noting in `repairs` each key that was missing,
// of the wrong type or not one of the record's, since rewriting the file would lose it.
class FieldReader {
 public:
  FieldReader(const engine::JsonDocument& document, const engine::JsonValue& object,
              SaveRepairs* repairs, std::initializer_list<std::string_view> keys)
      : m_Document(document), m_Object(object), m_Repairs(repairs) {
    // Unknown keys are looked for once, on construction, so the list passed in has to name each
    // key the caller reads later; one absent from it would be reported as unknown in a good file.
    for (const std::string& key : object.Keys()) {
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
      object[key].Warning("unknown key; left out", false);
      Note(object[key]);
    }
  }

  bool Bool(std::string_view key, bool fallback) {
    return Read(key, fallback, [&](const engine::JsonValue& v) { return v.AsBool(fallback); });
  }
  int Int(std::string_view key, int fallback) {
    return Read(key, fallback, [&](const engine::JsonValue& v) { return v.AsInt(fallback); });
  }
  float Float(std::string_view key, float fallback) {
    return Read(key, fallback, [&](const engine::JsonValue& v) { return v.AsFloat(fallback); });
  }
  /// A key added after the first files were written: a file from before it lacks it without
  /// being damaged, so a missing one is not noted.
  bool LaterBool(std::string_view key, bool fallback) {
    // Only absence is excused: a key that is present but unreadable still goes through Bool and is
    // noted.
    return m_Object[key].Exists() ? Bool(key, fallback) : fallback;
  }
  float LaterFloat(std::string_view key, float fallback) {
    return m_Object[key].Exists() ? Float(key, fallback) : fallback;
  }
  std::string LaterString(std::string_view key, std::string_view fallback) {
    if (!m_Object[key].Exists()) return std::string(fallback);
    return Read(key, std::string(fallback),
                [&](const engine::JsonValue& v) { return v.AsString(fallback); });
  }
  /// The child `key`; a missing one is noted.
  engine::JsonValue Child(std::string_view key) {
    engine::JsonValue value = m_Object[key];
    if (!value.Exists()) Note(value);
    return value;
  }
  void Note(const engine::JsonValue& value) {
    if (m_Repairs) m_Repairs->Add(value.Path());
  }

 private:
  template <typename T, typename Reader>
  T Read(std::string_view key, T fallback, Reader read) {
    // The readers signal a bad value through the document's error count. If it rises during the
    // read, the path is noted and whatever the reader returned is kept; the callers above hand the
    // same fallback to the reader for that case.
    engine::JsonValue value = m_Object[key];
    if (!value.Exists()) {
      Note(value);
      return fallback;
    }
    const int errors = m_Document.ErrorCount();
    T result = read(value);
    if (m_Document.ErrorCount() != errors) Note(value);
    return result;
  }

  const engine::JsonDocument& m_Document;
  engine::JsonValue m_Object;
  SaveRepairs* m_Repairs;
};

// The elements of the list `key` read by `readEntry`, which returns false for an entry it left
// out. A list that is missing or not an array reads as nothing and is noted; false then.
template <typename ReadEntry>
bool ReadList(FieldReader& parent, std::string_view key, ReadEntry readEntry) {
  engine::JsonValue list = parent.Child(key);
  if (!list.Exists()) return false;
  if (!list.IsArray()) {
    list.Error("must be an array");
    parent.Note(list);
    return false;
  }
  for (const engine::JsonValue& entry : list.Elements()) {
    // A skipped entry notes the path of the whole list and reading goes on, so one bad entry does
    // not cost the others.
    if (!readEntry(entry)) parent.Note(list);
  }
  // An empty array also ends here: it was read successfully and means no entries, unlike a missing
  // list.
  return true;
}

// The enumeration value naming a list entry, or nullopt (logged) when the entry has none.
std::optional<int> ReadEntryName(const engine::JsonValue& entry, std::string_view key) {
  // AsInt gives back its fallback for a value it cannot read, so the smallest int serves as the
  // mark of failure. An entry that really holds that number is skipped as well.
  constexpr int kUnreadable = std::numeric_limits<int>::min();
  if (!entry.IsObject() || !entry[key].Exists()) {
    entry.WithConsequence("entry skipped")
        .Error("must be an object with a whole-number " + std::string(key));
    return std::nullopt;
  }
  int value = entry[key].WithConsequence("entry skipped").AsInt(kUnreadable);
  if (value == kUnreadable) return std::nullopt;
  return value;
}

// Fills the storage from the child object under the key. The caller passes a freshly reset
// storage, because its present values serve as fallbacks and the items read are appended to its
// list.
void ReadStorage(const engine::JsonDocument& document, FieldReader& parent, std::string_view key,
                 ItemStorageSaveData& storage, SaveRepairs* repairs) {
  engine::JsonValue value = parent.Child(key);
  if (!value.Exists()) return;  // a missing storage keeps its default of the right kind
  if (!value.IsObject()) {
    value.Error("must be an object");
    parent.Note(value);
    return;
  }
  FieldReader fields(document, value, repairs,
                     {"inventoryType", "capacity", "ItemInsSaveDataList"});
  storage.inventoryType = static_cast<InventoryTypeE>(
      fields.Int("inventoryType", static_cast<int>(storage.inventoryType)));
  storage.capacity = fields.Int("capacity", storage.capacity);
  ReadList(fields, "ItemInsSaveDataList", [&](const engine::JsonValue& entry) {
    // An entry without a readable item name would invent an item, so it is left out.
    std::optional<int> name = ReadEntryName(entry, "itemName");
    if (!name) return false;
    // A readable name with a missing count keeps the item, with a count of 0 and a note.
    FieldReader item(document, entry, repairs, {"itemName", "itemCount"});
    storage.ItemInsSaveDataList.emplace_back(static_cast<ItemNameE>(*name),
                                             item.Int("itemCount", 0));
    return true;
  });
}

}  // namespace

std::string JsonSaveUtils::readWritePath() {
  return engine::DataFolder::Path().string() + "/";
}

// When the read yields no value, the caller gets an empty string, the same as for an empty file.
// LoadWith uses Read instead because it must recognise a failed read.
std::string JsonSaveUtils::ReadText(std::string_view path) {
  return engine::DataFolder::ReadText(path).value_or(std::string());
}

bool JsonSaveUtils::WriteText(std::string_view path, std::string_view content) {
  if (g_WriteOverride) return g_WriteOverride(path, content);
  return engine::DataFolder::WriteTextAtomic(path, content);
}

std::optional<std::string> JsonSaveUtils::KeepOriginal(std::string_view jsonName,
                                                       std::string_view text) {
  return engine::DataFolder::KeepCopyAside(jsonName, text);
}

// The path plays no part: the data folder itself is ensured, not a subfolder named in the path.
bool JsonSaveUtils::CreateDirectoryByFilePath(std::string_view path) {
  (void)path;
  return engine::DataFolder::EnsureExists();
}

// Passing an empty function restores writing to the data folder; otherwise the replacement stays
// in force for later writes.
void JsonSaveUtils::SetWriteFunctionForTesting(WriteFunction write) {
  g_WriteOverride = std::move(write);
}

// Tries the file, then its backup. If the file is damaged and the backup good, the file is moved
// aside, the backup's text and repairs are returned and the source is Backup. If both are damaged,
// both are moved aside and hadContent is true although no text is returned, which tells a lost
// profile from a first start, where nothing sets hadContent.
SaveLoadResult JsonSaveUtils::LoadWith(std::string_view jsonName, const ParseFunction& parse) {
  SaveLoadResult result;
  const std::string backupName = std::string(jsonName) + ".bak";
  const std::string_view candidates[] = {jsonName, backupName};
  bool damaged = false;
  for (std::string_view candidate : candidates) {
    engine::DataFolder::ReadResult read = engine::DataFolder::Read(candidate);
    if (read.status == engine::DataFolder::ReadStatus::Failed) {
      // Not corrupt, only out of reach for now: moving it or writing over it could lose a good
      // profile, so it stays as it is and the next start tries again.
      result.hadContent = true;
      // The return below also ends the search, so a main file that cannot be read does not lead to
      // its backup being loaded in its place. The same flag is set when it is the backup that
      // cannot be read.
      result.readFailed = true;
      engine::Log::Errorf(
          "%.*s: cannot be read: %s; left as it is and not written this session, defaults used "
          "until the next start",
          static_cast<int>(candidate.size()), candidate.data(), read.reason.c_str());
      return result;
    }
    // A candidate without text is not treated as damage: the search goes on without setting
    // damaged or hadContent.
    if (read.text.empty()) continue;
    result.hadContent = true;
    // A new set for each candidate, so notes made on a rejected file do not end up in its backup's
    // result.
    SaveRepairs repairs;
    if (parse(read.text, candidate, repairs)) {
      if (candidate != jsonName) {
        engine::Log::Warningf("%.*s: missing or unusable; loaded its backup %s",
                              static_cast<int>(jsonName.size()), jsonName.data(),
                              backupName.c_str());
        result.source = SaveLoadSource::Backup;
      } else {
        result.source = SaveLoadSource::File;
      }
      result.text = std::move(read.text);
      result.repairs = std::move(repairs);
      return result;
    }
    damaged = true;
    // Moving the rejected file frees its name, so a later save does not overwrite the damaged
    // data. If the move fails, the file stays where it is and the search still goes on.
    std::optional<std::string> aside = engine::DataFolder::MoveAside(candidate);
    engine::Log::Errorf("%.*s: not a save record; kept as %s", static_cast<int>(candidate.size()),
                        candidate.data(), aside ? aside->c_str() : "it is (could not move it)");
  }
  if (damaged) {
    engine::Log::Errorf("%.*s: no usable file or backup; starting from defaults",
                        static_cast<int>(jsonName.size()), jsonName.data());
  }
  return result;
}

template <typename T>
SaveLoadResult JsonSaveUtils::LoadRecord(std::string_view jsonName, T& out) {
  // Reset here as well as in FromJsonText, because parsing may never happen: with no file, or with
  // a failed read, the caller still gets a default record.
  out = {};
  return LoadWith(jsonName,
                  [&out](std::string_view text, std::string_view label, SaveRepairs& repairs) {
                    return FromJsonText(text, label, out, &repairs);
                  });
}

SaveLoadResult JsonSaveUtils::Load(std::string_view jsonName, PlayerStatsSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadResult JsonSaveUtils::Load(std::string_view jsonName, ItemSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadResult JsonSaveUtils::Load(std::string_view jsonName, WeaponStorageSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadResult JsonSaveUtils::Load(std::string_view jsonName, PlayerSettingSaveData& out) {
  return LoadRecord(jsonName, out);
}

std::string JsonSaveUtils::ToJsonText(const PlayerStatsSaveData& record) {
  std::string out;
  {
    // The block ends this object's life before the return, so the closing brace is in the string
    // when it is handed back. Without the block, the destructor would run only after the return
    // value had been set up.
    CompactObject object(out);
    object.Bool("isRookie", record.isRookie);
    object.Bool("isExperiencedGame", record.isExperiencedGame);
    object.Int("coins", record.coins);
    object.Int("reviveCredit", record.reviveCredit);
    object.Int("lastDailyAdRewardGetDay", record.lastDailyAdRewardGetDay);
  }
  return out;
}

std::string JsonSaveUtils::ToJsonText(const ItemSaveData& record) {
  std::string out;
  {
    CompactObject object(out);
    WriteStorage(object.Key("wareHouseSaveData"), record.wareHouseSaveData);
    WriteStorage(object.Key("backpackSaveData"), record.backpackSaveData);
  }
  return out;
}

std::string JsonSaveUtils::ToJsonText(const WeaponStorageSaveData& record) {
  std::string out;
  {
    CompactObject object(out);
    std::string& list = object.Key("weaponInstanceSaveDatalist");
    list += '[';
    bool first = true;
    // A record without weapons is written as [], which reads back as an empty list and not as the
    // default guns.
    for (const WeaponInstanceSaveData& weapon : record.weaponInstanceSaveDatalist) {
      if (!first) list += ',';
      first = false;
      CompactObject entry(list);
      Enum(entry, "weaponName", weapon.weaponName);
      entry.Bool("isUnlock", weapon.isUnlock);
      Enum(entry, "gearingStats", weapon.gearingStats);
      entry.Bool("perk_ReduceInaccuracy", weapon.perk_ReduceInaccuracy);
      entry.Bool("perk_ReduceRecoil", weapon.perk_ReduceRecoil);
      entry.Bool("perk_EnhanceDamage", weapon.perk_EnhanceDamage);
    }
    list += ']';
  }
  return out;
}

std::string JsonSaveUtils::ToJsonText(const PlayerSettingSaveData& record) {
  std::string out;
  {
    CompactObject object(out);
    object.Bool("audioToggle", record.audioToggle);
    object.Float("sfxVolume", record.sfxVolume);
    object.Float("bgmVolume", record.bgmVolume);
    object.Float("screenViewSensitivity", record.screenViewSensitivity);
    object.Float("handleViewSensitivity", record.handleViewSensitivity);
    // Keys and fields come from the table that FromJsonText also walks, so an axis added there is
    // written and read without a change to either loop.
    for (const PlayerSettingSaveData::LookAxis& axis : PlayerSettingSaveData::kLookAxes) {
      object.Float(axis.key, record.*axis.field);
    }
    object.Bool("invertVertical", record.invertVertical);
    object.Float("handleDeadZone", record.handleDeadZone);
    object.Float("aimAssistStrength", record.aimAssistStrength);
    object.Bool("showFrameRate", record.showFrameRate);
    object.Float("fieldOfView", record.fieldOfView);
    object.Float("screenShakeScale", record.screenShakeScale);
    object.Float("viewKickScale", record.viewKickScale);
    object.Bool("gamepadRumble", record.gamepadRumble);
    object.String("language", record.language);
  }
  return out;
}

namespace {

// Parses `text` as a JSON object, or reports why it is not a record.
bool ParseObject(engine::JsonDocument& document, std::string_view text, std::string_view label) {
  if (!document.Parse(text, label)) return false;
  // Valid JSON such as [] or 5 is still refused; in LoadWith that means the candidate is moved
  // aside.
  if (!document.Root().IsObject()) {
    document.Root().Error("must be a JSON object");
    return false;
  }
  return true;
}

}  // namespace

// Returns false, with the record untouched, only when the text is no JSON object. Missing or wrong
// fields still give true: they take their defaults and are noted in the repairs.
bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 PlayerStatsSaveData& out, SaveRepairs* repairs) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  FieldReader fields(
      document, root, repairs,
      {"isRookie", "isExperiencedGame", "coins", "reviveCredit", "lastDailyAdRewardGetDay"});
  // The reset comes first because the fallbacks below, apart from the one for isRookie, are read
  // from the record itself.
  out = {};
  // A statistics file exists only once the first-run kit was granted, so a file without the
  // flag must not grant it again.
  out.isRookie = fields.Bool("isRookie", false);
  out.isExperiencedGame = fields.Bool("isExperiencedGame", out.isExperiencedGame);
  out.coins = fields.Int("coins", out.coins);
  out.reviveCredit = fields.Int("reviveCredit", out.reviveCredit);
  out.lastDailyAdRewardGetDay = fields.Int("lastDailyAdRewardGetDay", out.lastDailyAdRewardGetDay);
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label, ItemSaveData& out,
                                 SaveRepairs* repairs) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  FieldReader fields(document, root, repairs, {"wareHouseSaveData", "backpackSaveData"});
  // ReadStorage takes its fallbacks from this record and appends items to it, so leftovers of an
  // earlier load must be gone by now.
  out = {};
  ReadStorage(document, fields, "wareHouseSaveData", out.wareHouseSaveData, repairs);
  ReadStorage(document, fields, "backpackSaveData", out.backpackSaveData, repairs);
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 WeaponStorageSaveData& out, SaveRepairs* repairs) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  FieldReader fields(document, root, repairs, {"weaponInstanceSaveDatalist"});
  out = {};
  // Collected apart from the record, whose reset list already holds the default guns: a file with
  // two guns gives two and not seven.
  std::vector<WeaponInstanceSaveData> list;
  // This is true for an empty array too, so a file that lists no guns loads as none.
  const bool present = ReadList(fields, "weaponInstanceSaveDatalist", [&](const auto& entry) {
    std::optional<int> name = ReadEntryName(entry, "weaponName");
    if (!name) return false;
    FieldReader gun(document, entry, repairs,
                    {"weaponName", "isUnlock", "gearingStats", "perk_ReduceInaccuracy",
                     "perk_ReduceRecoil", "perk_EnhanceDamage"});
    // A gun with a readable name is kept even if its other fields are missing; it is then locked,
    // and each gap is noted.
    WeaponInstanceSaveData weapon(static_cast<WeaponNameE>(*name), gun.Bool("isUnlock", false),
                                  static_cast<GearingStatsE>(gun.Int("gearingStats", 0)));
    weapon.perk_ReduceInaccuracy = gun.Bool("perk_ReduceInaccuracy", false);
    weapon.perk_ReduceRecoil = gun.Bool("perk_ReduceRecoil", false);
    weapon.perk_EnhanceDamage = gun.Bool("perk_EnhanceDamage", false);
    list.push_back(weapon);
    return true;
  });
  // A missing list, or one that is not a list, keeps the new record's five guns.
  if (present) out.weaponInstanceSaveDatalist = std::move(list);
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 PlayerSettingSaveData& out, SaveRepairs* repairs) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  // The axis keys have to be spelled out here although the loop below takes them from kLookAxes; a
  // new axis missing from this list would still load, but with a warning and a repair note each
  // time.
  FieldReader fields(document, root, repairs,
                     {"audioToggle",
                      "sfxVolume",
                      "bgmVolume",
                      "screenViewSensitivity",
                      "handleViewSensitivity",
                      "screenViewHorizontalSensitivity",
                      "screenViewVerticalSensitivity",
                      "handleViewHorizontalSensitivity",
                      "handleViewVerticalSensitivity",
                      "mouseViewHorizontalSensitivity",
                      "mouseViewVerticalSensitivity",
                      "invertVertical",
                      "handleDeadZone",
                      "aimAssistStrength",
                      "showFrameRate",
                      "fieldOfView",
                      "screenShakeScale",
                      "viewKickScale",
                      "gamepadRumble",
                      "language"});
  out = {};
  out.audioToggle = fields.Bool("audioToggle", out.audioToggle);
  out.sfxVolume = fields.Float("sfxVolume", out.sfxVolume);
  out.bgmVolume = fields.Float("bgmVolume", out.bgmVolume);
  out.screenViewSensitivity = fields.Float("screenViewSensitivity", out.screenViewSensitivity);
  out.handleViewSensitivity = fields.Float("handleViewSensitivity", out.handleViewSensitivity);
  // Files written before the keys below existed lack them; that is no damage, so it is not
  // noted, and the defaults keep the look those files had.
  for (const PlayerSettingSaveData::LookAxis& axis : PlayerSettingSaveData::kLookAxes) {
    // An axis without its own key takes the value its device member points to: if that is
    // handleViewSensitivity and the file gives 1.5 for it, the axis becomes 1.5. The value is used
    // as just read, so this loop has to stay below the reads of the two sensitivities.
    out.*axis.field = fields.LaterFloat(axis.key, out.*axis.device);
  }
  out.invertVertical = fields.LaterBool("invertVertical", out.invertVertical);
  out.handleDeadZone = fields.LaterFloat("handleDeadZone", out.handleDeadZone);
  out.aimAssistStrength = fields.LaterFloat("aimAssistStrength", out.aimAssistStrength);
  out.showFrameRate = fields.LaterBool("showFrameRate", out.showFrameRate);
  out.fieldOfView = fields.LaterFloat("fieldOfView", out.fieldOfView);
  out.screenShakeScale = fields.LaterFloat("screenShakeScale", out.screenShakeScale);
  out.viewKickScale = fields.LaterFloat("viewKickScale", out.viewKickScale);
  out.gamepadRumble = fields.LaterBool("gamepadRumble", out.gamepadRumble);
  out.language = fields.LaterString("language", out.language);
  return true;
}

}  // namespace game
