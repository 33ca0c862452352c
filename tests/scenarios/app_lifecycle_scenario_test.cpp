// The operating system's word on the app's life, delivered by a replay as a phone would: a raid
// sent to the background is paused and stays paused when it comes back, and a closing app ends
// the run through its normal exit.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "support/run_capture.h"

namespace {

using testing_support::RunFolder;

std::filesystem::path WriteReplay(const RunFolder& folder, const std::string& lines) {
  const std::filesystem::path replay = folder.dir / "replay.jsonl";
  std::ofstream(replay) << lines;
  return replay;
}

std::string TraceText(const RunFolder& folder) {
  std::ifstream in(folder.trace);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double RaidSeconds(const engine::JsonDocument& report) {
  return report.Root()["raid"].GetFloat("seconds", -1.f);
}

TEST(AppLifecycleScenario, ARaidSentToTheBackgroundComesBackPaused) {
  RunFolder plain("exfil_lifecycle_plain");
  engine::JsonDocument plainReport;
  ASSERT_TRUE(testing_support::RunScriptedRaid(
      plain, WriteReplay(plain, "{\"frame\":1,\"key\":\"W\",\"down\":false}\n"), 320, plainReport));

  RunFolder away("exfil_lifecycle_background");
  engine::JsonDocument report;
  ASSERT_TRUE(testing_support::RunScriptedRaid(
      away,
      WriteReplay(
          away, "{\"frame\":200,\"app\":\"background\"}\n{\"frame\":260,\"app\":\"foreground\"}\n"),
      320, report));
  const std::string trace = TraceText(away);
  EXPECT_NE(
      trace.find("{\"frame\":200,\"hub\":\"IngameMessageHub\",\"member\":\"RequestPauseGame\""),
      std::string::npos);
  EXPECT_NE(trace.find("\"member\":\"OpenPauseCanvas\""), std::string::npos);
  EXPECT_EQ(trace.find("\"member\":\"RequestResumeGame\""), std::string::npos)
      << "coming back does not resume by itself: the player finds the pause screen";
  // The world stood still from the background on: 120 ticks of the plain run's time are missing.
  EXPECT_NEAR(RaidSeconds(plainReport) - RaidSeconds(report), 120.0 / 60.0, 0.05);
}

TEST(AppLifecycleScenario, AClosingAppEndsTheRunThroughItsNormalExit) {
  RunFolder folder("exfil_lifecycle_terminating");
  engine::JsonDocument report;
  ASSERT_TRUE(testing_support::RunScriptedRaid(
      folder, WriteReplay(folder, "{\"frame\":150,\"app\":\"terminating\"}\n"), 1000, report));
  EXPECT_LE(report.Root().GetInt("frames", -1), 152);
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(folder.save) / "PlayerStatsSaveData.json"));
}

}  // namespace
