/*
 * Starts the game on data folders prepared to be unusable: one holds save files nested far too
 * deeply, the other cannot be created at all. Each test lays out its folder, runs headless for 30
 * frames and then looks at the exit status and at the files or text left behind.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"
#include "engine/base/data_folder.h"
#include "support/run_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunAndCapture;

fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened reads as an empty string, so comparing with known content also
// catches a missing file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Such a file once crashed the game at every start until the player found and removed it.
TEST(HostileInput, DeeplyNestedSaveFilesAreSetAsideAndTheGameStarts) {
  const fs::path dir = FreshFolder("exfil_hostile_saves");
  // The brackets balance, so this is well-formed JSON and only its depth of 70000 is wrong. The
  // second file puts the same nest one level down, inside an object.
  const std::string deep = std::string(70000, '[') + std::string(70000, ']');
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // game starts.
  std::ofstream(dir / "PlayerStatsSaveData.json") << deep;
  std::ofstream(dir / "ItemSaveData.json") << "{\"wareHouseSaveData\":" << deep << "}";

  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = 30;
  options.dataDir = dir.string();
  int status = -1;
  const std::string text = RunAndCapture(options, status);
  engine::DataFolder::SetOverride({});
  EXPECT_EQ(status, 0) << text;
  // The whole content must survive under the new name, so the player loses nothing to the
  // renaming.
  EXPECT_EQ(ReadFile(dir / "PlayerStatsSaveData.json.corrupt-1"), deep);
  EXPECT_TRUE(fs::exists(dir / "ItemSaveData.json.corrupt-1"));
}

// Progress that could not be written once ended in a clean exit, so nobody noticed it was lost.
TEST(HostileInput, AProfileThatCannotBeSavedFailsTheRunAfterSayingSo) {
  const fs::path dir = FreshFolder("exfil_hostile_unsaved");
  // A plain file stands where the data path needs a folder, so "file/profile" cannot be created,
  // whatever rights the user has.
  std::ofstream(dir / "file") << "not a folder";
  app::Options options;
  options.headless = true;
  options.frames = 30;
  options.dataDir = (dir / "file" / "profile").string();
  int status = -1;
  const std::string text = RunAndCapture(options, status);
  engine::DataFolder::SetOverride({});
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(
      text.find("exfil: the profile could not be saved in " + options.dataDir + " (see the log)"),
      std::string::npos)
      << text;
}

}  // namespace
