#include "app/application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "engine/platform/window_host.h"
#include "game/core/thread_util.h"
#include "support/run_capture.h"

namespace {

using testing_support::RunAndCapture;

TEST(Application, HeadlessBootTicksTheRequestedFramesAndShutsDown) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_app_boot";
  app::Options options;
  options.headless = true;
  options.frames = 600;
  options.dataDir = dir.string();

  int status = -1;
  std::string text = RunAndCapture(options, status);

  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("ran 600 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("scenes loaded: Boot"), std::string::npos) << text;
  // Everything the boot built is gone with the engine.
  EXPECT_EQ(engine::Engine::Current(), nullptr);
  EXPECT_EQ(game::ThreadUtil::instance(), nullptr);
  engine::DataFolder::SetOverride({});
}

// Clears an environment variable for the scope of a test.
class UnsetEnv {
 public:
  explicit UnsetEnv(const char* name) : m_Name(name) {
    if (const char* value = std::getenv(name)) m_Saved = value;
    unsetenv(name);
  }
  ~UnsetEnv() {
    if (m_Saved) setenv(m_Name, m_Saved->c_str(), 1);
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Saved;
};

TEST(Application, WithoutADisplayTheWindowedRunSaysSoAndRunsHeadless) {
  UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  app::Options options;
  options.frames = 3;
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_app_nodisplay").string();
  int status = -1;
  std::string text = RunAndCapture(options, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.find("exfil: no display"), 0u) << text;
  EXPECT_NE(text.find("ran 3 frames"), std::string::npos) << text;
  engine::DataFolder::SetOverride({});
}

// A screenshot that cannot be taken must not end in a clean exit.
TEST(Application, AScreenshotWithoutAWindowFails) {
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
  engine::DataFolder::SetOverride({});
  if (text.find("exfil: no window") == 0) GTEST_SKIP() << text;
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("window ran 5 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("frame time median"), std::string::npos) << text;
  EXPECT_GT(std::filesystem::file_size(options.screenshot), 1000u);
  std::filesystem::remove(options.screenshot);
}

}  // namespace
