#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ExfilExecutable;

constexpr double kRunSeconds = 60.0;  // a bound on a hung run, never reached by a good one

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
  const std::string text = game.Output();
  ASSERT_TRUE(status) << "the run never ended:\n" << text;
  EXPECT_EQ(*status, 0) << text;
  EXPECT_NE(text.find("exfil: no window (DISPLAY=:4191 names no display any video driver can "
                      "open); running headless"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("exfil: headless boot ran 600 frames"), std::string::npos) << text;
}

}  // namespace
