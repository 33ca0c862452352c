#include "app/application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "game/core/thread_util.h"

namespace {

std::string RunAndCapture(const app::Options& options, int& status) {
  std::FILE* out = std::tmpfile();
  status = app::RunApplication(options, out);
  std::rewind(out);
  std::string text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  std::fclose(out);
  return text;
}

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

}  // namespace
