// The bot plays whole raids headless through the player's controls: from the menu into the
// level, to a cracked target and out through an extraction zone, and back to the menu, raid
// after raid with the profile carried on.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "engine/base/json.h"
#include "engine/input/input_event.h"
#include "engine/input/input_system.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "support/child_process.h"
#include "support/run_capture.h"

namespace {

constexpr int kRaids = 3;
constexpr int kTakeoverFrames = 6000;  // past the first crack start, short of a raid's end

struct Played {
  std::string output;
  int status = -1;
  engine::JsonDocument report;
};

// The report's raids section as written; "" without one.
std::string RaidsSection(const std::string& report) {
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  const std::string whole = text.str();
  const std::size_t at = whole.find("\"raids\":");
  return at != std::string::npos ? whole.substr(at) : std::string();
}

void Play(Played& played, const std::string& name, std::uint64_t seed) {
  testing_support::RunFolder folder(name);
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.raids = kRaids;
  options.seed = seed;
  options.dataDir = folder.save;
  options.reportFile = folder.report;
  played.output = testing_support::RunAndCapture(options, played.status);
  EXPECT_TRUE(played.report.Load(folder.report, "r.json")) << played.output;
}

TEST(AutoplayScenario, RaidsInARowExtractWithACrackAndCarryTheProfile) {
  Played run;
  Play(run, "exfil_autoplay", 1);
  ASSERT_EQ(run.status, 0) << run.output;
  const engine::JsonValue raids = run.report.Root()["raids"];
  const engine::JsonValue list = raids["list"];
  ASSERT_EQ(list.Size(), static_cast<std::size_t>(kRaids)) << run.output;
  int extracted = 0;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    SCOPED_TRACE(i);
    const engine::JsonValue raid = list[i];
    EXPECT_EQ(raid.GetInt("breaches", -1), 0);
    EXPECT_GT(raid.GetInt("ticks", 0), 0);
    if (i > 0) {
      EXPECT_EQ(raid.GetInt("coinsBefore", -1), list[i - 1].GetInt("coinsAfter", -2))
          << "the profile goes from raid to raid";
    }
    if (raid.GetString("result", "") != "extracted") continue;
    ++extracted;
    EXPECT_GE(raid.GetInt("cracked", 0), 1);
    EXPECT_EQ(raid.GetInt("coinsAfter", -1), raid.GetInt("coinsBefore", 0) +
                                                 raid.GetInt("killBounty", 0) +
                                                 raid.GetInt("crackBounty", 0));
  }
  EXPECT_GE(extracted, kRaids - 1) << run.output;
  EXPECT_EQ(raids["totals"].GetInt("raids", -1), kRaids);
  EXPECT_EQ(run.report.Root()["scenes"][1].AsString(""), "MainMenu") << "back in the menu";
  EXPECT_EQ(list[0].GetInt("seed", -1), 1) << "the first raid plays the run's own seed";
}

// Separate processes, as two people would run it: object handles, which some systems fold into
// their timing, are numbered from the start of the process.
std::string RaidsOfAProcess(const std::string& name, std::uint64_t seed) {
  testing_support::RunFolder folder(name);
  testing_support::ChildProcess child(
      {testing_support::ExfilExecutable().string(), "--headless", "--raids", std::to_string(kRaids),
       "--seed", std::to_string(seed), "--data-dir", folder.save, "--report", folder.report},
      {}, folder.dir / "out.txt");
  EXPECT_EQ(child.Wait(120.0), std::optional<int>(0)) << child.Output();
  return RaidsSection(folder.report);
}

// Found by the thousand-raid soak: this raid ends with a shot's sound still playing, so its
// pooled sound unit is out of its pool when the menu opens, as it should be until the clip ends.
TEST(AutoplayScenario, ASoundStillPlayingAsTheRaidEndsIsNoLeakedPoolCopy) {
  testing_support::RunFolder folder("exfil_autoplay_late_sound");
  testing_support::ChildProcess child(
      {testing_support::ExfilExecutable().string(), "--headless", "--autoplay", "--seed",
       "6276200408008704232", "--data-dir", folder.save, "--report", folder.report},
      {}, folder.dir / "out.txt");
  ASSERT_EQ(child.Wait(120.0), std::optional<int>(0)) << child.Output();
  engine::JsonDocument report;
  ASSERT_TRUE(report.Load(folder.report, "r.json"));
  const engine::JsonValue raid = report.Root()["raids"]["list"][0];
  EXPECT_EQ(raid.GetInt("breaches", -1), 0);
  EXPECT_NE(child.Output().find("autoplay: raid 1: resident size "), std::string::npos)
      << "the soak compares it from raid to raid";
}

TEST(AutoplayScenario, ASeedPlaysTheSameRaidsAgain) {
  const std::string first = RaidsOfAProcess("exfil_autoplay_first", 7);
  EXPECT_NE(first.find("\"seed\": 7,"), std::string::npos) << first;
  EXPECT_EQ(first, RaidsOfAProcess("exfil_autoplay_again", 7));
  EXPECT_NE(first, RaidsOfAProcess("exfil_autoplay_other", 8));
}

// A key pressed mid-raid takes the controls: the bot lets go and the raid waits for the person.
TEST(AutoplayScenario, AKeyPressTakesTheControlsFromTheBot) {
  testing_support::RunFolder folder("exfil_autoplay_takeover");
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.raids = 2;
  options.frames = kTakeoverFrames;
  options.dataDir = folder.save;
  options.reportFile = folder.report;
  game::HubSubscriptions hooks;
  hooks.Listen(game::UIMessageHub_Ingame::OnCrackStart, [](float) {
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.SetName("C");
    key.down = true;
    engine::InputSystem::Current()->QueueEvent(key);
  });
  int status = -1;
  const std::string output = testing_support::RunAndCapture(options, status);
  EXPECT_EQ(status, 0) << output;
  engine::JsonDocument report;
  ASSERT_TRUE(report.Load(folder.report, "r.json"));
  EXPECT_EQ(report.Root().GetInt("frames", -1), kTakeoverFrames) << "nobody ended the raid";
  EXPECT_EQ(report.Root()["raid"].GetString("result", ""), "running");
  EXPECT_EQ(report.Root()["raids"]["totals"].GetInt("raids", -1), 0);
  EXPECT_EQ(report.Root()["player"].GetString("heightState", ""), "OnCrouch")
      << "the person's key reached the player";
}

}  // namespace
