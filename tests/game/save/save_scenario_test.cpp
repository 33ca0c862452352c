/*
 * Runs the whole application headless on a temporary data folder, then checks its exit status and
 * the save files left behind.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"
#include "engine/base/data_folder.h"
#include "game/save/save_test_support.h"
#include "support/log_capture.h"

namespace {

int RunHeadless(const std::filesystem::path& dir) {
  app::Options options;
  options.headless = true;
  options.frames = 30;
  options.dataDir = dir.string();
  // Application output goes to an anonymous temporary file, which is deleted when closed.
  std::FILE* out = std::tmpfile();
  const int status = app::RunApplication(options, out);
  std::fclose(out);
  return status;
}

TEST(SaveScenario, FirstHeadlessStartWritesTheThreeFirstRunFiles) {
  save_test::TempDataFolder folder;
  EXPECT_EQ(RunHeadless(folder.Path()), 0);
  for (const char* name :
       {"PlayerStatsSaveData.json", "ItemSaveData.json", "WeaponSaveData.json"}) {
    EXPECT_TRUE(save_test::MatchesGolden(name, folder.Read(name)));
  }
  EXPECT_FALSE(folder.Has("playerSettingSaveData.json"));
}

TEST(SaveScenario, GarbageStatisticsAreKeptAsideAndTheRunStillSucceeds) {
  save_test::TempDataFolder folder;
  // The hex escape stops at g, which is not a hex digit, so the content is byte 1 followed by
  // readable text.
  folder.Write("PlayerStatsSaveData.json", "\x01garbage{{");
  testing_support::LogCapture log;
  EXPECT_EQ(RunHeadless(folder.Path()), 0);
  EXPECT_EQ(folder.Read("PlayerStatsSaveData.json.corrupt-1"), "\x01garbage{{");
  EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 1);
  // Unusable statistics are still a profile that lived here: no first-run kit is written.
  EXPECT_FALSE(folder.Has("ItemSaveData.json"));
  // The bad file was moved rather than copied, and the run wrote no replacement under the original
  // name.
  EXPECT_FALSE(folder.Has("PlayerStatsSaveData.json"));
}

}  // namespace
