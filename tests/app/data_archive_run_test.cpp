// A phone reads the game data from its packed assets, not from a folder: the whole game must
// run with every designer file served by the engine's file layer from memory.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "engine/base/data_files.h"
#include "support/log_capture.h"
#include "support/run_capture.h"

namespace {

TEST(DataArchiveRun, ARaidPlaysWithItsDataServedFromMemory) {
  std::string reason;
  auto archive = engine::DataArchive::FromFolder(EXFIL_SOURCE_DATA_DIR, reason);
  ASSERT_TRUE(archive) << reason;
  // Nothing is there on disk: a loader that reads around the file layer finds nothing.
  const std::filesystem::path root = "/exfil-packed-assets-not-on-disk/data";
  ASSERT_FALSE(std::filesystem::exists(root));
  engine::DataFiles::Mount(root, std::make_shared<engine::DataArchive>(std::move(*archive)));

  testing_support::RunFolder folder("exfil_archive_run");
  const std::string gameData = root.string();
  app::ParseResult parsed =
      app::ParseCommandLine({"--headless", "--autoplay", "--raids", "1", "--game-data", gameData,
                             "--data-dir", folder.save, "--report", folder.report});
  ASSERT_TRUE(parsed.options) << parsed.error;
  testing_support::LogCapture log;
  int status = -1;
  const std::string output = testing_support::RunAndCapture(*parsed.options, status);
  engine::DataFiles::Unmount();
  engine::DataFolder::SetOverride({});

  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("autoplay: 1 raids"), std::string::npos) << output;
  EXPECT_NE(output.find("0 invariant breaches"), std::string::npos) << output;
  for (const auto& line : log.Lines()) {
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

}  // namespace
