/*
 * Pins the text form of the four save records and how they are written and read back. Records
 * built at the top are turned into text and compared with golden files, then saved and loaded,
 * where they must come back equal. Later tests lay down missing, torn, mistyped or blocked files
 * and check whether loading falls back to the .bak copy or to a new record, and what stays on the
 * disk. Tests that save or load by bare file name hold a TempDataFolder, where those names
 * resolve, so it must outlive the calls.
 */
#include "game/save/json_save_utils.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "game/save/save_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::GearingStatsE;
using game::InventoryTypeE;
using game::ItemNameE;
using game::ItemSaveData;
using game::JsonSaveUtils;
using game::PerkType;
using game::PlayerSettingSaveData;
using game::PlayerStatsSaveData;
using game::SaveLoadSource;
using game::WeaponNameE;
using game::WeaponStorageSaveData;
using save_test::MatchesGolden;
using save_test::TempDataFolder;

// The records as the first-run set-up leaves them, and settings off their defaults.
PlayerStatsSaveData FirstRunStats() {
  // The manager's first-start test compares its files with the same golden files, so a change to
  // the kit has to reach this record, the golden file and that test together.
  PlayerStatsSaveData stats;
  stats.isRookie = false;
  stats.coins = 300;
  stats.reviveCredit = 1;
  return stats;
}
ItemSaveData FirstRunItems() {
  ItemSaveData items;
  items.AddItem2BackPackManually(ItemNameE::AmmoPack_45ACP, 60);
  items.AddItem2BackPackManually(ItemNameE::Medic_SyringeN, 1);
  return items;
}
WeaponStorageSaveData FirstRunWeapons() {
  WeaponStorageSaveData weapons;
  weapons.UnlockNewWeapon(WeaponNameE::M1911);
  weapons.ChangeWeaponGearStats(WeaponNameE::M1911, GearingStatsE::Slot1);
  return weapons;
}
PlayerSettingSaveData SomeSettings() {
  PlayerSettingSaveData settings;
  settings.audioToggle = false;
  settings.sfxVolume = -12.5f;
  settings.bgmVolume = -80.f;
  // Values such as 1.1, 0.7 and 0.3 have no exact binary form, so the golden text also pins how
  // floats are printed; -12.5 and 0.25 are exact and would not show a difference.
  settings.handleViewSensitivity = 1.1f;
  settings.handleViewHorizontalSensitivity = 1.1f;
  settings.handleViewVerticalSensitivity = 0.7f;
  settings.mouseViewHorizontalSensitivity = 0.25f;
  settings.invertVertical = true;
  settings.handleDeadZone = 0.3f;
  settings.showFrameRate = true;
  settings.fieldOfView = 80.f;
  settings.screenShakeScale = 0.5f;
  settings.viewKickScale = 0.25f;
  settings.gamepadRumble = true;
  settings.language = "en";
  return settings;
}

TEST(JsonSaveUtils, WritesTheFourLayoutsExactly) {
  EXPECT_TRUE(
      MatchesGolden("PlayerStatsSaveData.json", JsonSaveUtils::ToJsonText(FirstRunStats())));
  EXPECT_TRUE(MatchesGolden("ItemSaveData.json", JsonSaveUtils::ToJsonText(FirstRunItems())));
  EXPECT_TRUE(MatchesGolden("WeaponSaveData.json", JsonSaveUtils::ToJsonText(FirstRunWeapons())));
  EXPECT_TRUE(
      MatchesGolden("playerSettingSaveData.json", JsonSaveUtils::ToJsonText(SomeSettings())));
}

// A failing golden comparison leaves what it got for review in the build folder; the checkout
// stays clean.
TEST(JsonSaveUtils, AGoldenMismatchIsWrittenUnderTheBuildFolder) {
  const std::filesystem::path got = save_test::GoldenGotPath("PlayerStatsSaveData.json");
  const std::filesystem::path beside =
      std::filesystem::path(EXFIL_TEST_DIR) / "game/save/golden/PlayerStatsSaveData.got.json";
  // Leftovers of an earlier run would make the checks below speak of that run instead of this one.
  std::filesystem::remove(got);
  std::filesystem::remove(beside);
  EXPECT_FALSE(MatchesGolden("PlayerStatsSaveData.json", "{}"));
  EXPECT_EQ(TempDataFolder::ReadFile(got), "{}");
  // Searching backwards from position 0 can match at the start alone, so this is a test that the
  // path begins with the build output folder.
  EXPECT_EQ(got.string().rfind(EXFIL_TEST_OUTPUT_DIR, 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(beside));
  std::filesystem::remove(got);
}

// Round trip through a real file. The caller must hold a TempDataFolder, and every call reuses one
// name, so a save replaces the record before it. Checking the result of the save keeps a failed
// write from showing up merely as unequal records.
template <typename T>
T SaveAndLoad(const T& record) {
  EXPECT_TRUE(JsonSaveUtils::SaveJson("record.json", record));
  return JsonSaveUtils::LoadJson<T>("record.json");
}

TEST(JsonSaveUtils, RecordsReadBackEqualToWhatWasWritten) {
  TempDataFolder folder;
  PlayerStatsSaveData stats = FirstRunStats();
  // Fields left at their defaults would compare equal even if the writer or the reader skipped
  // them, so both are moved off false and -1.
  stats.isExperiencedGame = true;
  stats.lastDailyAdRewardGetDay = 366;
  EXPECT_EQ(SaveAndLoad(stats), stats);

  ItemSaveData items = FirstRunItems();
  // A count of 0 has to survive here: this layer stores what it is given, and dropping empty
  // stacks is a repair the manager makes on load.
  items.wareHouseSaveData.ItemInsSaveDataList.emplace_back(ItemNameE::Weapon_FAMAS, 0);
  items.backpackSaveData.capacity = 350;
  EXPECT_EQ(SaveAndLoad(items), items);

  WeaponStorageSaveData weapons = FirstRunWeapons();
  weapons.PerkWeapon(WeaponNameE::AKM, PerkType::EnhanceDamage);
  weapons.PerkWeapon(WeaponNameE::MP5, PerkType::ReduceRecoil);
  weapons.ChangeWeaponGearStats(WeaponNameE::MP5, GearingStatsE::Slot2);
  EXPECT_EQ(SaveAndLoad(weapons), weapons);

  EXPECT_EQ(SaveAndLoad(SomeSettings()), SomeSettings());
}

TEST(JsonSaveUtils, EveryFloatReadsBackAsTheSame32BitValue) {
  // Walks the whole finite range in uneven steps; a widened double would print 0.4 as
  // 0.4000000059604645, and a too-short text would read back as a neighbour.
  for (std::uint64_t bits = 0; bits < 0x7f800000u; bits += 1000003) {
    // The loop ends below 0x7f800000, the pattern of infinity, which gives 2140 patterns and, with
    // both signs, 4280 values. The first pair is 0 and -0.
    for (float sign : {1.f, -1.f}) {
      const float value = sign * std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      PlayerSettingSaveData settings;
      settings.sfxVolume = value;
      PlayerSettingSaveData back;
      ASSERT_TRUE(JsonSaveUtils::FromJsonText(JsonSaveUtils::ToJsonText(settings), "t", back));
      // Bits are compared because 0 == -0 holds for floats and would hide a lost sign. ASSERT
      // stops at the first mismatch instead of reporting thousands.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back.sfxVolume), std::bit_cast<std::uint32_t>(value))
          << JsonSaveUtils::ToJsonText(settings);
    }
  }
}

TEST(JsonSaveUtils, MissingOrEmptyFileGivesANewRecord) {
  TempDataFolder folder;
  folder.Write("PlayerStatsSaveData.json", "");
  for (const char* name : {"PlayerStatsSaveData.json", "Nothing.json"}) {
    SCOPED_TRACE(name);
    // The record starts with coins and without the rookie flag, so the checks prove that Load
    // resets it rather than leaving it as it was.
    PlayerStatsSaveData stats = FirstRunStats();
    EXPECT_EQ(JsonSaveUtils::Load(name, stats).source, SaveLoadSource::Default);
    EXPECT_TRUE(stats.isRookie);
    EXPECT_EQ(stats.coins, 0);
    EXPECT_EQ(stats.lastDailyAdRewardGetDay, -1);
  }
  // No weapon file exists in this folder. A new weapon record is not empty: it already lists the
  // five guns, so callers can look one up without adding it first.
  EXPECT_EQ(JsonSaveUtils::LoadJson<WeaponStorageSaveData>("WeaponSaveData.json")
                .weaponInstanceSaveDatalist.size(),
            5u);
}

TEST(JsonSaveUtils, ReadsFilesFaithfullyAndLeniently) {
  struct Case {
    const char* text;
    PlayerStatsSaveData expected;
  };
  // The expected values stand in field order: isRookie, isExperiencedGame, coins, reviveCredit,
  // lastDailyAdRewardGetDay. A value of the wrong type ("many", 2.5) falls back to the field's
  // default, unknown keys are ignored, and a negative amount is kept, since lifting it to 0 is the
  // manager's repair.
  const Case cases[] = {
      // Without the flag the kit was granted already: a file exists only after it.
      {R"({"coins":7})", {false, false, 7, 0, -1}},
      {R"({"isRookie":true,"coins":"many","reviveCredit":2.5,"extra":[1]})",
       {true, false, 0, 0, -1}},
      {R"({"isRookie":false,"isExperiencedGame":true,"coins":-3,"lastDailyAdRewardGetDay":40})",
       {false, true, -3, 0, 40}},
  };
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlayerStatsSaveData stats;
    ASSERT_TRUE(JsonSaveUtils::FromJsonText(c.text, "PlayerStatsSaveData.json", stats));
    EXPECT_EQ(stats, c.expected);
  }
  EXPECT_GE(log.CountLevel(LogLevel::Error), 2);  // the two wrong types

  WeaponStorageSaveData weapons;
  // Of the five elements the last two are dropped: "junk" is no object, and the final object has
  // no weaponName to tell which gun it is.
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"weaponInstanceSaveDatalist":[{"weaponName":0,"gearingStats":1},{"weaponName":9},)"
      R"({"weaponName":4,"isUnlock":true,"gearingStats":2},"junk",{"isUnlock":true}]})",
      "WeaponSaveData.json", weapons));
  // Three readable entries stay three, unknown values included: repairs are the manager's.
  ASSERT_EQ(weapons.weaponInstanceSaveDatalist.size(), 3u);
  EXPECT_EQ(weapons.weaponInstanceSaveDatalist[1].weaponName, static_cast<WeaponNameE>(9));
  // Name 0 with gearing 1 reads as the AKM in slot 1, name 4 with gearing 2 as the MP5 in slot 2.
  // The entry named 9 carries no gearing and takes no slot.
  const std::map<GearingStatsE, WeaponNameE> slots = {{GearingStatsE::Slot1, WeaponNameE::AKM},
                                                      {GearingStatsE::Slot2, WeaponNameE::MP5}};
  EXPECT_EQ(weapons.GearStatsDict(), slots);

  ItemSaveData items;
  // The text has no warehouse, no backpack type and one item without a name. The first two keep
  // their defaults, and the nameless stack of 9 is dropped while its neighbour stays.
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"backpackSaveData":{"capacity":350,"ItemInsSaveDataList":[{"itemName":3,"itemCount":5},)"
      R"({"itemCount":9}]}})",
      "ItemSaveData.json", items));
  EXPECT_EQ(items.wareHouseSaveData, ItemSaveData().wareHouseSaveData);
  EXPECT_EQ(items.backpackSaveData.inventoryType, InventoryTypeE::Backpack);
  EXPECT_EQ(items.backpackSaveData.capacity, 350);
  ASSERT_EQ(items.backpackSaveData.ItemInsSaveDataList.size(), 1u);
  EXPECT_EQ(items.backpackSaveData.ItemInsSaveDataList[0].itemCount, 5);
}

TEST(JsonSaveUtils, RecordOperations) {
  WeaponStorageSaveData weapons;
  weapons.PerkWeapon(WeaponNameE::FAMAS, PerkType::ReduceInaccuracy);
  // A perk is a flag, so granting it again must leave it set rather than toggle it.
  weapons.PerkWeapon(WeaponNameE::FAMAS, PerkType::ReduceInaccuracy);
  EXPECT_TRUE(weapons.GetWeaponSaveDataByWeaponName(WeaponNameE::FAMAS)->perk_ReduceInaccuracy);

  WeaponStorageSaveData few;
  few.weaponInstanceSaveDatalist.resize(1);  // AKM only
  const WeaponStorageSaveData before = few;
  // Perking or unlocking a gun that the list lacks changes nothing; neither call adds an entry for
  // it.
  few.PerkWeapon(WeaponNameE::M1A, PerkType::EnhanceDamage);
  few.UnlockNewWeapon(WeaponNameE::M1A);
  EXPECT_EQ(few, before);
  EXPECT_FALSE(few.CheckIfGunUnlock(WeaponNameE::M1A));
  EXPECT_EQ(few.GetWeaponSaveDataByWeaponName(WeaponNameE::M1A), nullptr);

  ItemSaveData items;
  // Capacity can only rise through this call: 150 is below the starting 200 and is ignored, 350 is
  // taken.
  items.UpgradeBackpackCapacity(150);
  EXPECT_EQ(items.backpackSaveData.capacity, 200);
  items.UpgradeBackpackCapacity(350);
  EXPECT_EQ(items.backpackSaveData.capacity, 350);
}

TEST(JsonSaveUtils, UnparsableFileIsKeptAsideAndTheBackupTried) {
  TempDataFolder folder;
  testing_support::LogCapture log;
  folder.Write("PlayerStatsSaveData.json", "{\"coins\":12");
  // The backup is whole while the main text breaks off before its closing brace, so the source
  // shows which of the two was used.
  folder.Write("PlayerStatsSaveData.json.bak", JsonSaveUtils::ToJsonText(FirstRunStats()));
  PlayerStatsSaveData stats;
  EXPECT_EQ(JsonSaveUtils::Load("PlayerStatsSaveData.json", stats).source, SaveLoadSource::Backup);
  EXPECT_EQ(stats, FirstRunStats());
  // The bad file is moved away under a numbered name, and loading does not write the backup back
  // into its place.
  EXPECT_FALSE(folder.Has("PlayerStatsSaveData.json"));
  EXPECT_EQ(folder.Read("PlayerStatsSaveData.json.corrupt-1"), "{\"coins\":12");
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);

  // Both unusable: both kept aside, defaults used; a second corrupt copy takes the next number.
  folder.Write("PlayerStatsSaveData.json", "[1,2]");
  folder.Write("PlayerStatsSaveData.json.bak", "garbage");
  EXPECT_EQ(JsonSaveUtils::Load("PlayerStatsSaveData.json", stats).source, SaveLoadSource::Default);
  EXPECT_TRUE(stats.isRookie);
  // The text [1,2] is valid JSON, but its root is an array and not an object, so it counts as
  // corrupt too. The backup is numbered under its own name and therefore starts at 1.
  EXPECT_EQ(folder.Read("PlayerStatsSaveData.json.corrupt-2"), "[1,2]");
  EXPECT_EQ(folder.Read("PlayerStatsSaveData.json.bak.corrupt-1"), "garbage");
}

// The states a crash can leave behind while a new record replaces an old one: a temporary file
// torn or complete, the backup made, the rename done. Every one must load as old or new.
TEST(JsonSaveUtils, InterruptedWriteLeavesTheOldOrTheNewRecord) {
  const std::string oldText = JsonSaveUtils::ToJsonText(FirstRunStats());
  PlayerStatsSaveData newer = FirstRunStats();
  newer.coins = 5000;
  const std::string newText = JsonSaveUtils::ToJsonText(newer);
  // The three pointers name the text each file holds: old, new or torn, with null for a file that
  // does not exist. Without a main file expectNew is not looked at.
  struct Step {
    const char* name;
    const char* file;
    const char* tmp;
    const char* bak;
    bool expectNew;
  };
  // Half of the text lacks the closing brace and cannot parse.
  const std::string torn = newText.substr(0, newText.size() / 2);
  // The rows follow the order of a save. A complete temporary file beside the old record still
  // loads as old, so the rename is the moment at which the new record counts.
  const Step steps[] = {
      {"temporary file torn", "old", "torn", nullptr, false},
      {"temporary file written", "old", "new", nullptr, false},
      {"backup made", "old", "new", "old", false},
      {"renamed", "new", nullptr, "old", true},
      {"renamed, first write ever", "new", nullptr, nullptr, true},
      {"first write torn", nullptr, "torn", nullptr, false},
  };
  auto text = [&](const char* which) -> std::string {
    // Comparing through a string_view compares characters, where == on the pointers would compare
    // addresses. The pointer must not be null, hence the checks before each call.
    std::string_view w = which;
    return w == "old" ? oldText : w == "new" ? newText : torn;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    TempDataFolder folder;
    if (step.file) folder.Write("PlayerStatsSaveData.json", text(step.file));
    if (step.tmp) folder.Write("PlayerStatsSaveData.json.tmp", text(step.tmp));
    if (step.bak) folder.Write("PlayerStatsSaveData.json.bak", text(step.bak));
    PlayerStatsSaveData loaded =
        JsonSaveUtils::LoadJson<PlayerStatsSaveData>("PlayerStatsSaveData.json");
    if (step.file == nullptr) {
      EXPECT_TRUE(loaded.isRookie);  // nothing was ever saved
    } else {
      EXPECT_EQ(loaded, step.expectNew ? newer : FirstRunStats());
    }
  }
}

TEST(JsonSaveUtils, FailedWriteAtEachStepKeepsThePreviousFile) {
  // Real failures of the temporary file and of the backup step: a directory in the way fails
  // even with the permissions of root.
  for (const char* blocker : {"PlayerStatsSaveData.json.tmp", "PlayerStatsSaveData.json.bak"}) {
    SCOPED_TRACE(blocker);
    TempDataFolder folder;
    const std::string oldText = JsonSaveUtils::ToJsonText(FirstRunStats());
    folder.Write("PlayerStatsSaveData.json", oldText);
    // The inner directory keeps the blocker from being empty, so a plain remove cannot clear it
    // out of the way.
    std::filesystem::create_directories(folder.Path() / blocker / "x");
    testing_support::LogCapture log;
    PlayerStatsSaveData newer = FirstRunStats();
    newer.coins = 1;
    // A backup that cannot be made stops the save as well: the new record is not put in place
    // without a copy of the old one.
    EXPECT_FALSE(JsonSaveUtils::SaveJson("PlayerStatsSaveData.json", newer));
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(folder.Read("PlayerStatsSaveData.json"), oldText);
  }
}

TEST(JsonSaveUtils, MissingFileWithABackupLoadsTheBackup) {
  TempDataFolder folder;
  folder.Write("ItemSaveData.json.bak", JsonSaveUtils::ToJsonText(FirstRunItems()));
  ItemSaveData items;
  // Without a backup a missing file gives Default; here the copy alone is enough to bring the
  // record back.
  EXPECT_EQ(JsonSaveUtils::Load("ItemSaveData.json", items).source, SaveLoadSource::Backup);
  EXPECT_EQ(items, FirstRunItems());
}

}  // namespace
