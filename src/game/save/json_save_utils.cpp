#include "game/save/json_save_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace game {
namespace {

JsonSaveUtils::WriteFunction g_WriteOverride;

// Builds one compact JSON object text; keys are written in the order they are added.
class CompactObject {
 public:
  explicit CompactObject(std::string& out) : m_Out(out) { m_Out += '{'; }
  ~CompactObject() { m_Out += '}'; }
  CompactObject(const CompactObject&) = delete;
  CompactObject& operator=(const CompactObject&) = delete;

  std::string& Key(std::string_view key) {
    if (!m_First) m_Out += ',';
    m_First = false;
    m_Out += '"';
    m_Out += key;  // our keys are plain ASCII names
    m_Out += "\":";
    return m_Out;
  }
  void Bool(std::string_view key, bool value) { Key(key) += value ? "true" : "false"; }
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
    char buffer[32];
    // Shortest text of the float itself (not of a widened double), so it reads back exactly.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
  }

 private:
  std::string& m_Out;
  bool m_First = true;
};

template <typename E>
void Enum(CompactObject& object, std::string_view key, E value) {
  object.Int(key, static_cast<int>(value));
}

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
    CompactObject entry(list);
    Enum(entry, "itemName", item.itemName);
    entry.Int("itemCount", item.itemCount);
  }
  list += ']';
}

// The enumeration value naming a list entry, or nullopt (logged) when the entry has none.
std::optional<int> ReadEntryName(const engine::JsonValue& entry, std::string_view key) {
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

void ReadStorage(const engine::JsonValue& value, ItemStorageSaveData& storage) {
  if (!value.Exists()) return;  // a missing storage keeps its default of the right kind
  if (!value.IsObject()) {
    value.Error("must be an object");
    return;
  }
  storage.inventoryType = static_cast<InventoryTypeE>(
      value.GetInt("inventoryType", static_cast<int>(storage.inventoryType)));
  storage.capacity = value.GetInt("capacity", storage.capacity);
  engine::JsonValue list = value["ItemInsSaveDataList"];
  if (list.Exists() && !list.IsArray()) {
    list.Error("must be an array");
    return;
  }
  for (const engine::JsonValue& entry : list.Elements()) {
    // An entry without a readable item name would invent an item, so it is left out.
    std::optional<int> name = ReadEntryName(entry, "itemName");
    if (!name) continue;
    storage.ItemInsSaveDataList.emplace_back(static_cast<ItemNameE>(*name),
                                             entry.GetInt("itemCount", 0));
  }
}

}  // namespace

std::string JsonSaveUtils::readWritePath() {
  return engine::DataFolder::Path().string() + "/";
}

std::string JsonSaveUtils::ReadText(std::string_view path) {
  return engine::DataFolder::ReadText(path).value_or(std::string());
}

bool JsonSaveUtils::WriteText(std::string_view path, std::string_view content) {
  if (g_WriteOverride) return g_WriteOverride(path, content);
  return engine::DataFolder::WriteTextAtomic(path, content);
}

bool JsonSaveUtils::CreateDirectoryByFilePath(std::string_view path) {
  (void)path;
  return engine::DataFolder::EnsureExists();
}

void JsonSaveUtils::SetWriteFunctionForTesting(WriteFunction write) {
  g_WriteOverride = std::move(write);
}

SaveLoadSource JsonSaveUtils::LoadWith(std::string_view jsonName, const ParseFunction& parse) {
  const std::string backupName = std::string(jsonName) + ".bak";
  const std::string_view candidates[] = {jsonName, backupName};
  bool damaged = false;
  for (std::string_view candidate : candidates) {
    std::optional<std::string> text = engine::DataFolder::ReadText(candidate);
    if (!text && engine::DataFolder::Exists(candidate)) {
      // Present but unreadable: keep it out of the way of the next write.
      damaged = true;
      std::optional<std::string> aside = engine::DataFolder::MoveAside(candidate);
      engine::Log::Errorf("%.*s: cannot be read; kept as %s", static_cast<int>(candidate.size()),
                          candidate.data(), aside ? aside->c_str() : "it is (could not move it)");
      continue;
    }
    if (!text || text->empty()) continue;
    if (parse(*text, candidate)) {
      if (candidate != jsonName) {
        engine::Log::Warningf("%.*s: missing or unusable; loaded its backup %s",
                              static_cast<int>(jsonName.size()), jsonName.data(),
                              backupName.c_str());
        return SaveLoadSource::Backup;
      }
      return SaveLoadSource::File;
    }
    damaged = true;
    std::optional<std::string> aside = engine::DataFolder::MoveAside(candidate);
    engine::Log::Errorf("%.*s: not a save record; kept as %s", static_cast<int>(candidate.size()),
                        candidate.data(), aside ? aside->c_str() : "it is (could not move it)");
  }
  if (damaged) {
    engine::Log::Errorf("%.*s: no usable file or backup; starting from defaults",
                        static_cast<int>(jsonName.size()), jsonName.data());
  }
  return SaveLoadSource::Default;
}

template <typename T>
SaveLoadSource JsonSaveUtils::LoadRecord(std::string_view jsonName, T& out) {
  out = {};
  return LoadWith(jsonName, [&out](std::string_view text, std::string_view label) {
    return FromJsonText(text, label, out);
  });
}

SaveLoadSource JsonSaveUtils::Load(std::string_view jsonName, PlayerStatsSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadSource JsonSaveUtils::Load(std::string_view jsonName, ItemSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadSource JsonSaveUtils::Load(std::string_view jsonName, WeaponStorageSaveData& out) {
  return LoadRecord(jsonName, out);
}
SaveLoadSource JsonSaveUtils::Load(std::string_view jsonName, PlayerSettingSaveData& out) {
  return LoadRecord(jsonName, out);
}

std::string JsonSaveUtils::ToJsonText(const PlayerStatsSaveData& record) {
  std::string out;
  {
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
  }
  return out;
}

namespace {

// Parses `text` as a JSON object, or reports why it is not a record.
bool ParseObject(engine::JsonDocument& document, std::string_view text, std::string_view label) {
  if (!document.Parse(text, label)) return false;
  if (!document.Root().IsObject()) {
    document.Root().Error("must be a JSON object");
    return false;
  }
  return true;
}

}  // namespace

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 PlayerStatsSaveData& out) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  out = {};
  // A statistics file exists only once the first-run kit was granted, so a file without the
  // flag must not grant it again.
  out.isRookie = root.GetBool("isRookie", false);
  out.isExperiencedGame = root.GetBool("isExperiencedGame", out.isExperiencedGame);
  out.coins = root.GetInt("coins", out.coins);
  out.reviveCredit = root.GetInt("reviveCredit", out.reviveCredit);
  out.lastDailyAdRewardGetDay = root.GetInt("lastDailyAdRewardGetDay", out.lastDailyAdRewardGetDay);
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label, ItemSaveData& out) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  out = {};
  ReadStorage(root["wareHouseSaveData"], out.wareHouseSaveData);
  ReadStorage(root["backpackSaveData"], out.backpackSaveData);
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 WeaponStorageSaveData& out) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  out = {};
  engine::JsonValue list = root["weaponInstanceSaveDatalist"];
  if (!list.Exists()) return true;  // keeps the new record's five guns
  if (!list.IsArray()) {
    list.Error("must be an array");
    return true;
  }
  out.weaponInstanceSaveDatalist.clear();
  for (const engine::JsonValue& entry : list.Elements()) {
    std::optional<int> name = ReadEntryName(entry, "weaponName");
    if (!name) continue;
    WeaponInstanceSaveData weapon(static_cast<WeaponNameE>(*name), entry.GetBool("isUnlock", false),
                                  static_cast<GearingStatsE>(entry.GetInt("gearingStats", 0)));
    weapon.perk_ReduceInaccuracy = entry.GetBool("perk_ReduceInaccuracy", false);
    weapon.perk_ReduceRecoil = entry.GetBool("perk_ReduceRecoil", false);
    weapon.perk_EnhanceDamage = entry.GetBool("perk_EnhanceDamage", false);
    out.weaponInstanceSaveDatalist.push_back(weapon);
  }
  return true;
}

bool JsonSaveUtils::FromJsonText(std::string_view text, std::string_view label,
                                 PlayerSettingSaveData& out) {
  engine::JsonDocument document;
  if (!ParseObject(document, text, label)) return false;
  engine::JsonValue root = document.Root().WithConsequence("default used");
  out = {};
  out.audioToggle = root.GetBool("audioToggle", out.audioToggle);
  out.sfxVolume = root.GetFloat("sfxVolume", out.sfxVolume);
  out.bgmVolume = root.GetFloat("bgmVolume", out.bgmVolume);
  out.screenViewSensitivity = root.GetFloat("screenViewSensitivity", out.screenViewSensitivity);
  out.handleViewSensitivity = root.GetFloat("handleViewSensitivity", out.handleViewSensitivity);
  return true;
}

}  // namespace game
