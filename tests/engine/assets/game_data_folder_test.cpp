/*
 * Checks where the game looks for its data folder: a folder given by override comes first, then
 * the environment variable, and the development source tree when neither is set. Each test works
 * in its own temporary folder, with one subfolder that has the assets.json catalogue and one that
 * lacks it. The override and the variable are shared by the whole process, so setup and teardown
 * clear or restore them around each test.
 */
#include "engine/assets/game_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::GameDataFolder;

class GameDataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs them side by side.
    root = std::filesystem::path(testing::TempDir()) /
           (std::string("exfil_game_data_") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that stopped before its teardown may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "with");
    std::filesystem::create_directories(root / "without");
    std::ofstream(root / "with" / "assets.json") << "{}";
    // The developer's own value is put aside, then unset, so it cannot decide the outcome of a
    // test.
    if (const char* env = std::getenv("EXFIL_GAME_DATA_DIR")) savedEnv = env;
    unsetenv("EXFIL_GAME_DATA_DIR");
  }
  void TearDown() override {
    // An empty path takes the override away again.
    GameDataFolder::SetOverride({});
    if (savedEnv.empty()) {
      unsetenv("EXFIL_GAME_DATA_DIR");
    } else {
      setenv("EXFIL_GAME_DATA_DIR", savedEnv.c_str(), 1);
    }
    std::filesystem::remove_all(root);
  }

  std::filesystem::path root;
  std::string savedEnv;
};

TEST_F(GameDataFolderTest, TheCommandLineWinsOverTheEnvironment) {
  // The variable points at the folder without a catalogue, so the search succeeds only if the
  // override is asked first.
  setenv("EXFIL_GAME_DATA_DIR", (root / "without").c_str(), 1);
  GameDataFolder::SetOverride(root / "with");
  EXPECT_EQ(GameDataFolder::Find().folder, root / "with");
  EXPECT_EQ(GameDataFolder::Get(), root / "with");

  GameDataFolder::SetOverride({});
  setenv("EXFIL_GAME_DATA_DIR", (root / "with").c_str(), 1);
  EXPECT_EQ(GameDataFolder::Find().folder, root / "with");
}

TEST_F(GameDataFolderTest, ANamedPlaceWithoutTheCatalogueIsAnErrorNamingIt) {
  // Falling back to other data than the user named would surprise far more than an error.
  struct Case {
    const char* what;
    bool viaFlag;
    std::filesystem::path folder;
    const char* reason;
  };
  for (const Case& c : {Case{"flag, no catalogue", true, root / "without", "no assets.json"},
                        Case{"flag, no folder", true, root / "missing", "no such folder"},
                        Case{"environment, no catalogue", false, root / "without",
                             "no assets.json"}}) {
    SCOPED_TRACE(c.what);
    GameDataFolder::SetOverride(c.viaFlag ? c.folder : std::filesystem::path());
    if (!c.viaFlag) setenv("EXFIL_GAME_DATA_DIR", c.folder.c_str(), 1);
    const GameDataFolder::Result result = GameDataFolder::Find();
    EXPECT_TRUE(result.folder.empty());
    // A single entry shows that the search stopped at the named place and did not go on to the
    // source tree.
    ASSERT_EQ(result.tried.size(), 1u);
    const std::string text = result.Explain();
    EXPECT_NE(text.find(c.folder.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // The text also has to tell which setting named the folder, so the user knows what to correct.
    EXPECT_NE(text.find(c.viaFlag ? "--game-data" : "$EXFIL_GAME_DATA_DIR"), std::string::npos);
    // The loads that follow still look there, so they name each missing file.
    EXPECT_EQ(GameDataFolder::Get(), c.folder);
    // Keeps this case's value out of the next one; if the ASSERT above ends the test early,
    // teardown still restores it.
    unsetenv("EXFIL_GAME_DATA_DIR");
  }
}

TEST_F(GameDataFolderTest, WithNothingNamedADevelopmentBuildFindsTheSourceTree) {
  // Setup has unset the variable and this test sets no override, so neither named place takes
  // part.
  const GameDataFolder::Result result = GameDataFolder::Find();
  ASSERT_FALSE(result.folder.empty()) << result.Explain();
  EXPECT_TRUE(std::filesystem::is_regular_file(result.folder / "assets.json"));
  // The install path is worked out from the executable's: two levels up from bin/exfil, then down
  // into share/exfil/data.
  EXPECT_EQ(GameDataFolder::InstalledBeside("/opt/exfil/bin/exfil"),
            std::filesystem::path("/opt/exfil/share/exfil/data"));
}

}  // namespace
