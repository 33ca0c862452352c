/*
 * Runs the application inside the test process with a raid requested at start, once on good data
 * and twice on damaged data, where the raid must be refused with a non-zero status. The good run
 * is judged by its JSON report, the refused ones by their printed text. The damaged data reaches
 * the application through an environment variable, and that variable and the data folder override
 * are process-wide, so they are put back right after a run, before the assertions that could leave
 * the test early.
 */
#include "app/raid_start.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "support/run_capture.h"

namespace {

// An element that is not an integer becomes -1 instead of being dropped, so the list keeps its
// length and the comparison shows where it went wrong.
std::vector<int> Ints(const engine::JsonValue& list) {
  std::vector<int> out;
  for (const engine::JsonValue& value : list.Elements()) out.push_back(value.AsInt(-1));
  return out;
}

std::vector<std::string> Strings(const engine::JsonValue& list) {
  std::vector<std::string> out;
  for (const engine::JsonValue& value : list.Elements()) out.push_back(value.AsString(""));
  return out;
}

TEST(RaidStart, StartRaidLoadsTheMenuThenTheLevelAndTheReportSaysSo) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_raid_start";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path report = dir / "r.json";

  app::ParseResult parsed =
      app::ParseCommandLine({"--headless", "--start-raid", "--frames", "900", "--data-dir",
                             (dir / "save").c_str(), "--report", report.c_str()});
  ASSERT_TRUE(parsed.options) << parsed.error;
  // This run's printed text is not examined, so it goes to a temporary file that vanishes on
  // close.
  std::FILE* out = std::tmpfile();
  const int status = app::RunApplication(*parsed.options, out);
  std::fclose(out);
  // Reset ahead of the status assertion, which returns from the test on failure and would leave
  // the folder set for later tests.
  engine::DataFolder::SetOverride({});
  ASSERT_EQ(status, 0);

  engine::JsonDocument document;
  ASSERT_TRUE(document.Load(report, "r.json"));
  const engine::JsonValue root = document.Root();
  EXPECT_EQ(root.GetInt("frames", 0), 900);
  // MainMenu is missing here but present among the completed loads below: the menu did load, then
  // gave way to the level, while Boot stayed.
  EXPECT_EQ(Strings(root["scenes"]), (std::vector<std::string>{"Boot", "Level_01"}));
  EXPECT_EQ(Strings(root["completedLoads"]), (std::vector<std::string>{"MainMenu", "Level_01"}));
  // Progress falls back to 10 where the second load begins: 10, 30, 50 belong to the menu and 10,
  // 30, 70, 90 to the level.
  EXPECT_EQ(Ints(root["loading"]), (std::vector<int>{10, 30, 50, 10, 30, 70, 90}));
  const engine::JsonValue profile = root["profile"];
  EXPECT_EQ(profile.GetInt("coins", -1), 300);  // a new profile's
  EXPECT_EQ(profile.GetInt("reviveCredit", -1), 1);
  // Asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(profile["backpack"].Size(), 2u);
  EXPECT_EQ(profile["backpack"][0].GetString("item", ""), "AmmoPack_45ACP");
  // The geared pistol loaded its first magazine from the kit's 60 rounds.
  EXPECT_EQ(profile["backpack"][0].GetInt("count", 0), 60 - 7);
  EXPECT_EQ(document.ErrorCount(), 0);
}

TEST(RaidStart, ARaidIsNotStartedOnABrokenCatalogue) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_raid_broken";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "game");
  {
    std::FILE* file = std::fopen((dir / "game" / "assets.json").c_str(), "w");
    std::fputs(R"({"assets": [{"guid": "0a", "name": "x", "kind": "prefab", "source": {}}],
                   "labels": {}})",
               file);
    // Closing flushes the text to disk; the run below opens the file by its path.
    std::fclose(file);
  }
  setenv("EXFIL_GAME_DATA_DIR", (dir / "game").c_str(), 1);
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = 10;
  options.dataDir = (dir / "save").string();
  std::FILE* out = std::tmpfile();
  const int status = app::RunApplication(options, out);
  // The stream was just written and stands at its end, so it must go back to the start before it
  // can be read.
  std::rewind(out);
  char line[256] = {};
  // Reads a single line, so the refusal has to be the first thing the run prints.
  const bool said = std::fgets(line, sizeof line, out) != nullptr;
  std::fclose(out);
  unsetenv("EXFIL_GAME_DATA_DIR");
  engine::DataFolder::SetOverride({});
  EXPECT_NE(status, 0);
  ASSERT_TRUE(said);
  EXPECT_NE(std::string(line).find("--start-raid refused"), std::string::npos) << line;
}

TEST(RaidStart, BrokenPlayerDataStartsNoRaidOnStandInValues) {
  // The catalogue is sound; only the combat interface's values are damaged.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "exfil_raid_broken_hud";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy(EXFIL_SOURCE_DATA_DIR, dir / "game",
                        std::filesystem::copy_options::recursive);
  {
    std::FILE* file = std::fopen((dir / "game" / "ui" / "combat_hud.json").c_str(), "w");
    // The text stops where a value should follow, so it cannot parse as JSON. Opening with "w" has
    // already emptied the copied file.
    std::fputs(R"({"broken": )", file);
    std::fclose(file);
  }
  setenv("EXFIL_GAME_DATA_DIR", (dir / "game").c_str(), 1);
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = 300;
  options.dataDir = (dir / "save").string();
  // Starts at a value the test does not accept, so a status that was never filled in fails below.
  int status = 0;
  const std::string text = testing_support::RunAndCapture(options, status);
  unsetenv("EXFIL_GAME_DATA_DIR");
  engine::DataFolder::SetOverride({});
  EXPECT_EQ(status, 1);
  EXPECT_NE(text.find("--start-raid refused"), std::string::npos) << text;
  EXPECT_EQ(text.find("the player went from"), std::string::npos) << text;
}

}  // namespace
