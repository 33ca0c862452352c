/*
 * Runs the application in-process through RunAndCapture and judges it by its exit status, its
 * printed text and, where a report was asked for, the JSON it wrote. The runs cover a headless
 * boot, a windowed run with no display, a raid, the menu, and screenshots with and without a
 * window. A run leaves a data folder override in the process, so each test clears it after the
 * run. Tests that need a real window step aside when there is no display or the window cannot be
 * opened.
 */
#include "app/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/platform/window_host.h"
#include "game/core/thread_util.h"
#include "support/run_capture.h"
#include "support/unset_env.h"

namespace {

using testing_support::RunAndCapture;
using testing_support::UnsetEnv;

TEST(Application, HeadlessBootTicksTheRequestedFramesAndShutsDown) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_app_boot";
  app::Options options;
  options.headless = true;
  options.frames = 600;
  options.dataDir = dir.string();

  // Starting at -1 means the check for zero below can pass only if the run really stored its exit
  // status.
  int status = -1;
  std::string text = RunAndCapture(options, status);

  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("ran 600 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("scenes loaded: Boot"), std::string::npos) << text;
  // Everything the boot built is gone with the engine.
  EXPECT_EQ(engine::Engine::Current(), nullptr);
  EXPECT_EQ(game::ThreadUtil::instance(), nullptr);
  // The override outlives the run, so it is emptied here; otherwise later tests in this process
  // could read and write this test's folder.
  engine::DataFolder::SetOverride({});
}

TEST(Application, WithoutADisplayTheWindowedRunSaysSoAndRunsHeadless) {
  // Both variables have to be absent: X11 clients find their display through the first and Wayland
  // clients through the second. The locals last to the end of the test, so the names stay unset
  // for the whole run.
  UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  app::Options options;
  options.frames = 3;
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_app_nodisplay").string();
  int status = -1;
  std::string text = RunAndCapture(options, status);
  EXPECT_EQ(status, 0);
  // A position of 0 requires the notice to be the very first output; a missing notice gives npos
  // and fails as well.
  EXPECT_EQ(text.find("exfil: no display"), 0u) << text;
  EXPECT_NE(text.find("ran 3 frames"), std::string::npos) << text;
  engine::DataFolder::SetOverride({});
}

// Any option but --start-raid once left a newcomer in a boot scene or a renderer demo yard.
TEST(Application, OptionsPlayTheRaidHeadlessAndInAWindow) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_app_options";
  // A report or profile left by an earlier run of the tests must not decide this one. The folder
  // is emptied once, so the windowed pass starts with the profile that the headless pass left.
  std::filesystem::remove_all(dir);
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "window" : "headless");
    if (windowed && !engine::WindowHost::DisplayNamed()) continue;
    const std::string report = (dir / "report.json").string();
    // The arguments are views into dir and report, so both must outlive the parse below.
    std::vector<std::string_view> args = {"--seed",   "3",          "--frames",
                                          "120",      "--data-dir", dir.c_str(),
                                          "--report", report,       "--start-raid"};
    if (!windowed) args.push_back("--headless");
    const app::ParseResult parsed = app::ParseCommandLine(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    int status = -1;
    const std::string text = RunAndCapture(*parsed.options, status);
    engine::DataFolder::SetOverride({});
    // A display can be named and still refuse a window. That pass is dropped rather than failed,
    // and only after the override has been cleared.
    if (text.find("exfil: no window") == 0) continue;
    EXPECT_EQ(status, 0) << text;
    engine::JsonDocument document;
    ASSERT_TRUE(document.Load(report)) << text;
    EXPECT_EQ(document.Root().GetString("activeScene", ""), "Level_01") << text;
    EXPECT_TRUE(document.Root()["player"].IsObject()) << text;
  }
}

// Without --start-raid the game opens its menu and waits there for the player.
TEST(Application, NoRaidOptionOpensTheMenuAndStaysThere) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_app_menu";
  std::filesystem::remove_all(dir);
  const std::string report = (dir / "report.json").string();
  // At the default step of 1/60 second, 300 frames are five seconds of game time, in which the
  // menu must not move on to a level by itself.
  const app::ParseResult parsed = app::ParseCommandLine(
      {"--headless", "--frames", "300", "--data-dir", dir.c_str(), "--report", report});
  ASSERT_TRUE(parsed.options) << parsed.error;
  int status = -1;
  const std::string text = RunAndCapture(*parsed.options, status);
  engine::DataFolder::SetOverride({});
  EXPECT_EQ(status, 0) << text;
  engine::JsonDocument document;
  ASSERT_TRUE(document.Load(report)) << text;
  EXPECT_EQ(document.Root().GetString("activeScene", ""), "MainMenu") << text;
  EXPECT_FALSE(document.Root()["player"].IsObject()) << text;
}

// A screenshot that cannot be taken must not end in a clean exit.
TEST(Application, AScreenshotWithoutAWindowFails) {
  // The options are filled in directly, past the command line parser, so the refusal has to come
  // from the run itself.
  app::Options options;
  options.headless = true;
  options.frames = 2;
  options.screenshot = (std::filesystem::path(testing::TempDir()) / "never.png").string();
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_app_shot").string();
  int status = -1;
  std::string text = RunAndCapture(options, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("--screenshot needs a window"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(options.screenshot));
  engine::DataFolder::SetOverride({});
}

// Runs only where a display exists (for example under xvfb-run).
TEST(Application, AWindowedRunReportsFrameTimesAndSavesTheLastFrame) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  app::Options options;
  options.frames = 5;
  options.screenshot = (std::filesystem::path(testing::TempDir()) / "app_window.png").string();
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_app_window").string();
  int status = -1;
  std::string text = RunAndCapture(options, status);
  // Cleared before the skip below, because GTEST_SKIP returns from the test and would leave the
  // override in place.
  engine::DataFolder::SetOverride({});
  if (text.find("exfil: no window") == 0) GTEST_SKIP() << text;
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("window ran 5 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("frame time median"), std::string::npos) << text;
  // This overload of file_size throws when the file is missing, so an unsaved picture fails the
  // test too; the size floor rules out an empty or cut-off file.
  EXPECT_GT(std::filesystem::file_size(options.screenshot), 1000u);
  std::filesystem::remove(options.screenshot);
}

}  // namespace
