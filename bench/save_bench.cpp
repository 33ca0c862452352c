/*
 * Times turning four save records into JSON text and back, first in memory and then through files
 * on disk. Profile fills the same records for each benchmark, so the text and file figures cover
 * equal content. The disk pair passes bare file names to SaveJson and Load, so a BenchFolder must
 * have redirected the data folder beforehand. Both load benchmarks prepare their input ahead of
 * the timed loop, which leaves only the reading in the figure.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/base/data_folder.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_records.h"

namespace {

using game::JsonSaveUtils;

// A well-used profile: every item kind in the warehouse, a full backpack, guns with perks.
struct Profile {
  game::PlayerStatsSaveData stats;
  game::ItemSaveData items;
  game::WeaponStorageSaveData weapons;
  game::PlayerSettingSaveData settings;

  Profile() {
    stats.isRookie = false;
    stats.coins = 123456;
    stats.reviveCredit = 7;
    // Kinds 0 to 11 are paired with 100 to 111, so no two entries are the same.
    for (int i = 0; i < 12; ++i) {
      items.wareHouseSaveData.ItemInsSaveDataList.emplace_back(static_cast<game::ItemNameE>(i),
                                                               100 + i);
    }
    for (int i = 0; i < 5; ++i) {
      items.AddItem2BackPackManually(static_cast<game::ItemNameE>(i), 30 + i);
    }
    weapons.UnlockAllWeapon();
    weapons.PerkWeapon(game::WeaponNameE::AKM, game::PerkType::EnhanceDamage);
    weapons.ChangeWeaponGearStats(game::WeaponNameE::AKM, game::GearingStatsE::Slot1);
    weapons.ChangeWeaponGearStats(game::WeaponNameE::MP5, game::GearingStatsE::Slot2);
    // Neither fraction is exact in a binary float, so the settings text carries real decimals, not
    // just whole numbers.
    settings.sfxVolume = -13.7f;
    settings.screenViewSensitivity = 0.73f;
  }
};

// The four files' texts, as a write makes them.
void BM_SaveTextAllFour(benchmark::State& state) {
  Profile profile;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JsonSaveUtils::ToJsonText(profile.stats));
    benchmark::DoNotOptimize(JsonSaveUtils::ToJsonText(profile.items));
    benchmark::DoNotOptimize(JsonSaveUtils::ToJsonText(profile.weapons));
    benchmark::DoNotOptimize(JsonSaveUtils::ToJsonText(profile.settings));
  }
}
BENCHMARK(BM_SaveTextAllFour);

// Parsing the four texts into records, as a load does.
void BM_LoadTextAllFour(benchmark::State& state) {
  Profile profile;
  const std::string stats = JsonSaveUtils::ToJsonText(profile.stats);
  const std::string items = JsonSaveUtils::ToJsonText(profile.items);
  const std::string weapons = JsonSaveUtils::ToJsonText(profile.weapons);
  const std::string settings = JsonSaveUtils::ToJsonText(profile.settings);
  // Starts out filled like the source and is reused, so each pass parses over records that already
  // hold data.
  Profile out;
  for (auto _ : state) {
    JsonSaveUtils::FromJsonText(stats, "stats", out.stats);
    JsonSaveUtils::FromJsonText(items, "items", out.items);
    JsonSaveUtils::FromJsonText(weapons, "weapons", out.weapons);
    JsonSaveUtils::FromJsonText(settings, "settings", out.settings);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LoadTextAllFour);

// Points the data folder at a temporary directory for as long as the object lives. The process id
// keeps simultaneous runs apart, but two instances in one process would share the path, and the
// first destroyed would delete the other's files.
class BenchFolder {
 public:
  BenchFolder()
      : m_Path(std::filesystem::temp_directory_path() /
               ("exfil_save_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_Path);
    engine::DataFolder::SetOverride(m_Path);
  }
  ~BenchFolder() {
    engine::DataFolder::SetOverride({});
    // With an error code remove_all reports a file system failure instead of throwing, which would
    // end the program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }

 private:
  std::filesystem::path m_Path;
};

// Crash-safe writes of all four files to the disk (temporary file, syncs, backup, rename).
void BM_SaveFilesAllFour(benchmark::State& state) {
  // Must exist before the first save. From the second pass on, the writes replace files that are
  // already there.
  BenchFolder folder;
  Profile profile;
  for (auto _ : state) {
    JsonSaveUtils::SaveJson("PlayerStatsSaveData.json", profile.stats);
    JsonSaveUtils::SaveJson("ItemSaveData.json", profile.items);
    JsonSaveUtils::SaveJson("WeaponSaveData.json", profile.weapons);
    JsonSaveUtils::SaveJson("playerSettingSaveData.json", profile.settings);
  }
}
BENCHMARK(BM_SaveFilesAllFour)->Unit(benchmark::kMicrosecond);

// Loading all four files from the disk, as the save-data manager does at start.
void BM_LoadFilesAllFour(benchmark::State& state) {
  BenchFolder folder;
  Profile profile;
  // Written once, untimed, under the same names the loop loads.
  JsonSaveUtils::SaveJson("PlayerStatsSaveData.json", profile.stats);
  JsonSaveUtils::SaveJson("ItemSaveData.json", profile.items);
  JsonSaveUtils::SaveJson("WeaponSaveData.json", profile.weapons);
  JsonSaveUtils::SaveJson("playerSettingSaveData.json", profile.settings);
  Profile out;
  for (auto _ : state) {
    JsonSaveUtils::Load("PlayerStatsSaveData.json", out.stats);
    JsonSaveUtils::Load("ItemSaveData.json", out.items);
    JsonSaveUtils::Load("WeaponSaveData.json", out.weapons);
    JsonSaveUtils::Load("playerSettingSaveData.json", out.settings);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LoadFilesAllFour)->Unit(benchmark::kMicrosecond);

}  // namespace
