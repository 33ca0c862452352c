/*
 * Checks that a damaged save file still gives a usable profile and that its bytes are not lost.
 * One fuzzed file is laid among golden ones, and the save manager is started on them, checked,
 * flushed and torn down. The files it wrote must then read back unchanged, the input must still
 * exist somewhere in the folder, and a second start must find sound records. The engine and golden
 * texts are kept between inputs, while the scratch folder is emptied for each.
 */
#include "profile_harness.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "fuzz_support.h"
#include "game/save/json_save_utils.h"
#include "game/save/player_save_data_manager.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using game::PlayerSaveDataManager;
using M = PlayerSaveDataManager;

constexpr std::string_view kFiles[] = {M::playerStatsSaveDataStoreKey, M::itemSaveDataStoreKey,
                                       M::weaponSaveDataStoreKey,
                                       M::playerSettingSaveDataStoreKey};

// Binary mode keeps the bytes as they are, which the comparisons with the input depend on. A file
// that cannot be opened reads as empty.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// States what must hold after any load, whatever the files contained. It runs for both starts, so
// repaired values must also survive being saved.
void CheckRecords(const PlayerSaveDataManager& manager) {
  const game::PlayerStatsSaveData& stats = manager.PlayerStats();
  Require(stats.coins >= 0 && stats.reviveCredit >= 0, "statistics counts not negative");
  Require(!stats.isRookie, "a loaded profile is past its first run");

  const game::ItemSaveData& items = manager.ItemSaveDataRecord();
  for (const game::ItemStorageSaveData* storage :
       {&items.backpackSaveData, &items.wareHouseSaveData}) {
    Require(storage->capacity > 0, "storage capacity positive");
    // Begins anew for each storage: the same item may be in both the backpack and the warehouse,
    // but not twice in one.
    std::set<int> seen;
    for (const game::ItemInsSaveData& item : storage->ItemInsSaveDataList) {
      const int name = static_cast<int>(item.itemName);
      Require(name >= 0 && name < static_cast<int>(game::kItemNames.size()), "known item");
      Require(item.itemCount >= 0, "item count not negative");
      Require(seen.insert(name).second, "each item listed once per storage");
    }
  }

  std::set<int> guns, slots;
  for (const game::WeaponInstanceSaveData& gun :
       manager.WeaponSaveDataRecord().weaponInstanceSaveDatalist) {
    Require(guns.insert(static_cast<int>(gun.weaponName)).second, "each gun listed once");
    const int slot = static_cast<int>(gun.gearingStats);
    Require(slot >= 0 && slot <= 2, "known slot");
    // Slot 0 may be shared by many guns, while 1 and 2 take one each. Two guns in slot 1 would
    // stop the run here.
    if (slot != 0) Require(slots.insert(slot).second, "one gun per slot");
  }
  // No gun repeats, so an equal count means none is missing.
  Require(guns.size() == game::kWeaponNames.size(), "every gun has a record");
  Require(!slots.empty(), "a returning player is never unarmed");

  const game::PlayerSettingSaveData& settings = manager.PlayerSettingRecord();
  for (float volume : {settings.sfxVolume, settings.bgmVolume}) {
    // The finite check comes first in each of these tests, though a NaN would fail the range
    // comparisons as well.
    Require(std::isfinite(volume) && volume >= -80.f && volume <= 20.f, "volume in range");
  }
  for (float sensitivity : {settings.screenViewSensitivity, settings.handleViewSensitivity}) {
    Require(std::isfinite(sensitivity) && sensitivity >= 0.2f && sensitivity <= 1.2f,
            "sensitivity in range");
  }
  for (const game::PlayerSettingSaveData::LookAxis& axis : game::PlayerSettingSaveData::kLookAxes) {
    const float sensitivity = settings.*axis.field;
    Require(std::isfinite(sensitivity) && sensitivity >= 0.2f && sensitivity <= 1.2f,
            "axis sensitivity in range");
  }
  Require(std::isfinite(settings.handleDeadZone) && settings.handleDeadZone >= 0.f &&
              settings.handleDeadZone <= 0.5f,
          "dead zone in range");
  Require(std::isfinite(settings.fieldOfView) && settings.fieldOfView >= 55.f &&
              settings.fieldOfView <= 85.f,
          "field of view in range");
  for (float scale : {settings.screenShakeScale, settings.viewKickScale}) {
    Require(std::isfinite(scale) && scale >= 0.f && scale <= 1.f, "comfort scale in range");
  }
  Require(game::PlayerSettingSaveData::IsLanguage(settings.language), "a known language");
}

// A file the manager wrote reads back as the same text with nothing to repair.
template <typename Record>
void CheckWritten(const std::string& text, std::string_view name) {
  Record record;
  game::SaveRepairs repairs;
  // The record type decides how the text is read, so the caller has to pair each file name with
  // its own type.
  Require(game::JsonSaveUtils::FromJsonText(text, name, record, &repairs), "written file parses");
  Require(!repairs.Any(), "written file needs no repair");
  Require(game::JsonSaveUtils::ToJsonText(record) == text, "written file reads back as itself");
}

void CheckWrittenFiles(const fs::path& folder, const std::map<std::string_view, std::string>& laid) {
  for (std::string_view name : kFiles) {
    const fs::path path = folder / name;
    // The manager need not leave a file under each name, so an absent one is no failure.
    if (!fs::exists(path)) continue;
    const std::string text = ReadAll(path);
    // Text equal to what was laid down is skipped, because fuzzed input left alone need not be in
    // the form the manager writes. The lookup cannot miss, as the laid map starts with all the
    // names in kFiles.
    if (text == laid.at(name)) continue;  // not written this session
    if (name == M::playerStatsSaveDataStoreKey) CheckWritten<game::PlayerStatsSaveData>(text, name);
    if (name == M::itemSaveDataStoreKey) CheckWritten<game::ItemSaveData>(text, name);
    if (name == M::weaponSaveDataStoreKey) CheckWritten<game::WeaponStorageSaveData>(text, name);
    if (name == M::playerSettingSaveDataStoreKey) {
      CheckWritten<game::PlayerSettingSaveData>(text, name);
    }
  }
}

// One engine for the whole run: starting one per input would cost more than the load itself.
engine::Engine& World() {
  // Never deleted, so no engine teardown runs at process exit.
  static engine::Engine* world = new engine::Engine();
  return *world;
}

// The manager as the boot scene has it, from its start (which loads and repairs the files) to
// its teardown (which flushes what is pending).
class Session {
 public:
  Session() {
    // The engine has to exist before the first object is created.
    World();
    m_Object = engine::GameObject::Create("PlayerSaveDataManager");
    m_Object->AddComponent<PlayerSaveDataManager>();
    Require(M::Instance() != nullptr, "the manager starts");
  }
  ~Session() {
    engine::GameObject::Destroy(m_Object);
    // The tick lets the destruction take effect before the instance is checked. It also means the
    // pending writes are done once the session's scope ends.
    World().Tick();
    Require(M::Instance() == nullptr, "the manager is torn down");
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  PlayerSaveDataManager& Manager() { return *M::Instance(); }

 private:
  engine::GameObject* m_Object;
};

}  // namespace

void FuzzProfileFile(std::string_view fileName, const std::uint8_t* data, std::size_t size) {
  QuietLog();
  const fs::path& folder = ScratchFolder();
  EmptyFolder(folder);
  // Set before a session starts, because the manager reads its files as it starts.
  engine::DataFolder::SetOverride(folder);
  const std::string input(Text(data, size));
  // Read once and reused for later inputs. The keys are views of the constant file names, so they
  // stay valid.
  static const std::map<std::string_view, std::string> goldens = [] {
    std::map<std::string_view, std::string> texts;
    for (std::string_view name : kFiles) texts[name] = ReadAll(fs::path(EXFIL_GOLDEN_SAVE_DIR) / name);
    return texts;
  }();
  std::map<std::string_view, std::string> laid = goldens;
  // Replaces one golden text; the other three stay sound, so a failure traces back to this file.
  // The name must be one of kFiles, or the file would be laid down without being checked.
  laid[fileName] = input;
  for (const auto& [name, text] : laid) WriteFile(folder / name, text);
  {
    Session session;
    CheckRecords(session.Manager());
    World().Tick();
    // Writes what is still waiting while the manager is alive; teardown then flushes again.
    session.Manager().FlushPendingWrites();
  }
  // Runs after the session has closed, so it also sees what teardown wrote.
  CheckWrittenFiles(folder, laid);

  // Nothing the player had is lost: the input survives as the file, its backup or a copy set
  // aside, unless it was empty (no profile at all).
  if (!input.empty()) {
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // Sizes are compared first, which avoids reading files that cannot match. The search covers
      // the top level of the folder.
      if (entry.is_regular_file() && entry.file_size() == input.size() &&
          ReadAll(entry.path()) == input) {
        kept = true;
        break;
      }
    }
    Require(kept, "the file's original bytes are kept");
  }

  // A second start on what the first left finds a sound profile.
  {
    // The files are not laid down again, so this start reads the first session's own output.
    Session session;
    CheckRecords(session.Manager());
  }
  // Clears the override, so the data folder no longer points at the scratch folder between inputs.
  engine::DataFolder::SetOverride({});
}

}  // namespace fuzz
