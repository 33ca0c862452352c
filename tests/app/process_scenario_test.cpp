/*
 * Runs the built game as a child process and judges it from outside, by its exit status, its
 * printed text and the files it leaves. The scenarios start from an emptied folder, launch the
 * game with its data folder inside it, and wait with a time bound so that a hang fails instead of
 * blocking. The signal scenario also waits for a save file to appear before it signals, since a
 * signal sent earlier could land before the frame loop runs.
 */
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ExfilExecutable;

constexpr double kRunSeconds = 60.0;  // a bound on a hung run, never reached by a good one

// Emptied first because the name is fixed: a leftover ItemSaveData.json from the previous case
// would satisfy the signal test's wait at once, and an old report.json could pass for the new one.
fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// No X server listens on this display, as when DISPLAY outlives the session it named.
TEST(ProcessScenario, AStaleDisplayRunsHeadlessInsteadOfAnInvisibleWindow) {
  const fs::path dir = FreshFolder("exfil_stale_display");
  ChildProcess game(
      {ExfilExecutable().string(), "--data-dir", (dir / "data").string()},
      {{"DISPLAY", ":4191"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
      dir / "out.txt");
  ASSERT_TRUE(game.started());
  const std::optional<int> status = game.Wait(kRunSeconds);
  // Taken before the status is asserted, so that a run that hit the time bound still shows what it
  // printed.
  const std::string text = game.Output();
  ASSERT_TRUE(status) << "the run never ended:\n" << text;
  EXPECT_EQ(*status, 0) << text;
  EXPECT_NE(text.find("exfil: no window (DISPLAY=:4191 names no display any video driver can "
                      "open); running headless"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("exfil: raid 1 of 1 (seed 1): "), std::string::npos)
      << "the bot plays in place of the player who has no window\n"
      << text;
}

}  // namespace

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stop from the terminal or the system once killed the run where it stood: no report, and a
// save due that frame was lost.
TEST(ProcessScenario, StopSignalsEndTheRunThroughItsNormalExit) {
  struct Case {
    int signal;
    int status;
    bool window;
  };
  // The expected statuses follow the shell's convention of 128 plus the signal number: SIGINT is
  // 2, giving 130, and SIGTERM is 15, giving 143.
  const Case kCases[] = {{SIGINT, 130, false}, {SIGTERM, 143, false}, {SIGTERM, 143, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.window ? " in a window" : " headless"));
    if (c.window && std::getenv("DISPLAY") == nullptr) continue;
    const fs::path dir = FreshFolder("exfil_stop_signal");
    // The frame limit is out of reach: 100000000 frames within 60 s would take over 1.6 million a
    // second, so a run that ends in time was ended by the signal.
    std::vector<std::string> args = {ExfilExecutable().string(),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--report",
                                     (dir / "report.json").string(),
                                     "--frames",
                                     "100000000"};
    if (!c.window) args.push_back("--headless");
    ChildProcess game(args, {}, dir / "out.txt");
    ASSERT_TRUE(game.started());
    // The first-run profile is written on the first frames: the loop is running.
    ASSERT_TRUE(
        game.WaitUntil([&] { return fs::exists(dir / "data" / "ItemSaveData.json"); }, kRunSeconds))
        << game.Output();
    game.Signal(c.signal);
    const std::optional<int> status = game.Wait(kRunSeconds);
    const std::string text = game.Output();
    ASSERT_TRUE(status) << text;
    EXPECT_EQ(*status, c.status) << text;
    EXPECT_NE(
        text.find(std::string("exfil: stopped by ") + (c.signal == SIGINT ? "SIGINT" : "SIGTERM")),
        std::string::npos)
        << text;
    engine::JsonDocument report;
    EXPECT_TRUE(report.Parse(ReadFile(dir / "report.json"), "report.json")) << text;
    EXPECT_GT(report.Root().GetInt("frames", 0), 0);
    // The stats file must parse whole too, which shows the stop left a complete save behind.
    engine::JsonDocument stats;
    EXPECT_TRUE(stats.Parse(ReadFile(dir / "data" / "PlayerStatsSaveData.json"), "stats"));
  }
}

}  // namespace
