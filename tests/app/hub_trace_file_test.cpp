/*
 * Follows hub events and queries into a trace file with one JSON object per line. The first test
 * invokes hubs directly and compares the lines word for word; the others run the application with
 * a trace path, for a device that is full, for paths that cannot be opened and for a normal run. A
 * trace records from opening until it is destroyed, so a file is read only after its trace or its
 * run has ended.
 */
#include "app/hub_trace_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "game/core/custom_event.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "support/run_capture.h"

namespace {

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::path(testing::TempDir()) / name;
}

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a broken line becomes a discarded value and keeps its place in the
    // list, so the caller's checks report it instead of the parser throwing.
    lines.push_back(nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false));
  }
  return lines;
}

// Each argument kind prints in a form that parses and reads the same in every run.
TEST(HubTraceFile, WritesOneParsableLinePerEventAndQueryWithStableArguments) {
  const std::filesystem::path file = TempPath("exfil_trace_unit.jsonl");
  std::string error;
  {
    // The block's end destroys the trace, which has to happen before the file is read and before
    // the last Invoke, the one that must leave no line.
    std::unique_ptr<app::HubTraceFile> trace = app::HubTraceFile::Open(file.string(), error);
    ASSERT_TRUE(trace) << error;
    game::UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
    // JSON has no NaN or infinity. A float that is not finite is written as null, and in the
    // vector below only the affected component is, giving [1,null,3].
    game::UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(
        std::numeric_limits<float>::quiet_NaN());
    game::IngameMessageHub::GunShotOccurs.Invoke(
        {1.f, std::numeric_limits<float>::infinity(), 3.f});
    game::IngameMessageHub::BroadcastPlayerTransform.Invoke({});
    // A list is traced as its length, here 3, and not by its elements.
    const std::vector<game::WeaponNameE> guns(3);
    game::GlobalMessageHub::SyncWeaponGearList.Invoke(guns);
    (void)game::GlobalMessageHub::RequestItemSaveData.Invoke();  // no owner: still traced
    // An event that belongs to no hub has no name to print, so the seven calls in this block leave
    // six lines.
    game::CustomEvent<int> outsideAnyHub;
    outsideAnyHub.Invoke(7);
  }
  // Once the trace is gone nothing reaches it.
  game::UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);

  const std::vector<nlohmann::json> lines = ReadLines(file);
  const std::vector<std::string> expected = {
      R"({"args":[true],"frame":0,"hub":"UIMessageHub_Ingame","member":"OnPlayerHitHostile"})",
      R"({"args":[null],"frame":0,"hub":"UIMessageHub_Ingame","member":"OnPlayerInaccuracyUpdate"})",
      R"({"args":[[1,null,3]],"frame":0,"hub":"IngameMessageHub","member":"GunShotOccurs"})",
      R"({"args":[null],"frame":0,"hub":"IngameMessageHub","member":"BroadcastPlayerTransform"})",
      R"({"args":[3],"frame":0,"hub":"GlobalMessageHub","member":"SyncWeaponGearList"})",
      R"({"args":[],"frame":0,"hub":"GlobalMessageHub","member":"RequestItemSaveData"})",
  };
  ASSERT_EQ(lines.size(), expected.size());
  // The JSON library keeps object keys sorted, so dump() gives args, frame, hub, member whatever
  // order the line was written in.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].dump(), expected[i]) << i;
}

// A headless raid of `frames` traced into `traceFile`; what it printed and its exit status.
std::string TracedRaid(const std::filesystem::path& traceFile, std::int64_t frames, int& status) {
  app::Options options;
  options.headless = true;
  options.frames = frames;
  // All traced runs share this data folder, so a later one may start from the profile an earlier
  // one saved.
  options.dataDir = TempPath("exfil_trace_data").string();
  options.traceFile = traceFile.string();
  std::string text = testing_support::RunAndCapture(options, status);
  engine::DataFolder::SetOverride({});
  return text;
}

// A trace cut short by a full disk must not end the run as a clean one.
TEST(HubTraceFile, LinesThatCouldNotBeWrittenFailTheRun) {
  // On Linux this device opens normally and then fails each write as if the disk were full, so the
  // error appears only while the trace is being written.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  int status = -1;
  const std::string text = TracedRaid("/dev/full", 30, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(text.find("exfil: the trace /dev/full could not be written in full"), std::string::npos)
      << text;
}

TEST(HubTraceFile, AFolderOrAnUnwritablePathIsRefusedAsABadOption) {
  const std::filesystem::path folder = TempPath("exfil_trace_folder");
  std::filesystem::create_directories(folder);
  // One path is an existing folder and the other lies in a folder that does not exist. Both fail
  // at opening, which gives status 2 before any frame is run, whereas a failed write gives status
  // 1 after the run.
  for (const std::filesystem::path& path : {folder, folder / "missing" / "trace.jsonl"}) {
    int status = -1;
    const std::string text = TracedRaid(path, 1, status);
    EXPECT_EQ(status, 2) << path;
    EXPECT_NE(text.find("exfil: --trace"), std::string::npos) << text;
    EXPECT_EQ(text.find("headless boot ran"), std::string::npos) << text;
  }
}

TEST(HubTraceFile, AHeadlessRaidTracesItsLoadingFromTheFirstFrame) {
  const std::filesystem::path file = TempPath("exfil_trace_raid.jsonl");
  int status = -1;
  const std::string text = TracedRaid(file, 120, status);
  ASSERT_EQ(status, 0) << text;

  const std::vector<nlohmann::json> lines = ReadLines(file);
  ASSERT_FALSE(lines.empty());
  std::vector<int> progress;
  bool loadStarted = false;
  bool loadCompleted = false;
  for (const nlohmann::json& line : lines) {
    // A line that did not parse is no object, so it stops the test here, before its members are
    // read.
    ASSERT_TRUE(line.is_object()) << line.dump();
    ASSERT_TRUE(line["frame"].is_number_integer() && line["hub"].is_string() &&
                line["member"].is_string() && line["args"].is_array())
        << line.dump();
    // Loading is announced on this hub alone as far as the test is concerned; lines from other
    // hubs are checked for their form and then passed over.
    if (line["hub"] != "GlobalMessageHub") continue;
    loadStarted |= line["member"] == "OnSceneLoadStart";
    loadCompleted |= line["member"] == "OnSceneLoadComplete";
    if (line["member"] == "OnSceneLoadProgressing") progress.push_back(line["args"][0].get<int>());
  }
  EXPECT_TRUE(loadStarted);
  EXPECT_TRUE(loadCompleted);
  EXPECT_FALSE(progress.empty());
  // The trace must already be open when the first frame's events are sent, or the start of loading
  // would be lost.
  EXPECT_EQ(lines.front()["frame"], 0);
}

}  // namespace
