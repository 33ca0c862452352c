/*
 * Runs the preferences store against real files in a folder of its own per test, selected through
 * the data folder override. A second Prefs object plays the next program run: it sees what the
 * first one saved, not what it held in memory. Values keep the type they were set with, unreadable
 * files are set aside, and a backup can stand in for the main file. Changes stay pending until a
 * save succeeds.
 */
#include "engine/base/prefs.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::LogLevel;
using engine::Prefs;

// Gives each test an empty folder and points the static data folder at it. Stores must be created
// after SetUp and finish their work before TearDown removes the folder.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Folder = fs::path(::testing::TempDir()) /
               (std::string("exfil_prefs_") + info->name() + "_" + std::to_string(::getpid()));
    // Process ids get reused, so an interrupted earlier run may have left a folder of the same
    // name.
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    DataFolder::SetOverride(m_Folder);
  }
  void TearDown() override {
    // The override outlives the fixture object, so it has to be cleared or later code would look
    // in a deleted folder.
    DataFolder::SetOverride({});
    fs::remove_all(m_Folder);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_Folder / name) << text;
  }
  // A file that cannot be opened reads as an empty string, so comparisons here need non-empty
  // expected text.
  std::string Read(const std::string& name) {
    std::ifstream in(m_Folder / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path m_Folder;
};

TEST_F(PrefsTest, ValuesKeepTheirTypeAcrossSaveAndLoad) {
  {
    Prefs prefs;
    prefs.SetString("CustomGUID", "0123abcd-4567-89ab-cdef-0123456789ab");
    prefs.SetInt("level", -7);
    prefs.SetFloat("sensitivity", 0.3f);
    prefs.SetFloat("whole", 2.f);
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
  std::string text = Read("prefs.json");
  // The float is written in its short form, not as the longer digits of its double value; the
  // comma in the search proves that nothing follows the 3.
  EXPECT_NE(text.find("\"sensitivity\": 0.3,"), std::string::npos) << text;
  // The ".0" keeps a whole float apart from an integer, which is how GetFloat finds it again and
  // GetInt refuses it.
  EXPECT_NE(text.find("\"whole\": 2.0"), std::string::npos) << text;

  Prefs prefs;
  EXPECT_EQ(prefs.GetString("CustomGUID"), "0123abcd-4567-89ab-cdef-0123456789ab");
  EXPECT_EQ(prefs.GetInt("level"), -7);
  EXPECT_EQ(prefs.GetFloat("sensitivity"), 0.3f);
  EXPECT_EQ(prefs.GetFloat("whole"), 2.f);
  EXPECT_FALSE(prefs.HasKey("gone"));
  // Another type under the same key answers the caller's default.
  EXPECT_EQ(prefs.GetInt("whole", 5), 5);
  EXPECT_EQ(prefs.GetFloat("level", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("level", "none"), "none");
  EXPECT_EQ(prefs.GetInt("missing", 9), 9);
}

TEST_F(PrefsTest, FirstUseReadsTheFileAndKeepsItsKeys) {
  // The value of big exceeds 2147483647 and does not fit a 32-bit int; flag is a type that the
  // setters used here do not offer.
  Write("prefs.json", R"({"CustomGUID": "abc", "volume": 0.5, "n": 3, "flag": true,
                          "big": 99999999999})");
  testing_support::LogCapture log;
  Prefs prefs;
  prefs.SetInt("added", 1);  // must not start from an empty store
  ASSERT_TRUE(prefs.Save());
  Prefs reread;
  EXPECT_EQ(reread.GetString("CustomGUID"), "abc");
  EXPECT_EQ(reread.GetFloat("volume"), 0.5f);
  EXPECT_EQ(reread.GetInt("n"), 3);
  EXPECT_EQ(reread.GetInt("added"), 1);
  // Values no setter could have written are dropped with a warning, not guessed at.
  EXPECT_FALSE(reread.HasKey("flag"));
  EXPECT_FALSE(reread.HasKey("big"));
  // Both warnings come from the first store. Its save leaves the dropped keys out, so the second
  // load finds nothing to complain about.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideNeverOverwritten) {
  // Three ways to be unusable: cut-off text, valid JSON whose root is no object, and bytes that
  // are not JSON.
  const std::string kBad[] = {"{\"CustomGUID\": \"abc\"", "[1, 2]", "\xff\xfe garbage"};
  int n = 0;
  for (const std::string& bad : kBad) {
    SCOPED_TRACE(bad);
    ++n;
    Write("prefs.json", bad);
    testing_support::LogCapture log;
    Prefs prefs;
    EXPECT_EQ(prefs.GetString("CustomGUID", "fresh"), "fresh");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Files set aside in earlier rounds stay in the folder, so the suffix counts up with each
    // round.
    std::string aside = "prefs.json.corrupt-" + std::to_string(n);
    EXPECT_EQ(Read(aside), bad);
    prefs.SetString("CustomGUID", "new");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Read(aside), bad);
    EXPECT_EQ(Prefs().GetString("CustomGUID"), "new");
    // A backup left behind would answer the next round with "new" where "fresh" is expected.
    // Removing a file that does not exist is no error.
    fs::remove(m_Folder / "prefs.json.bak");
  }
}

TEST_F(PrefsTest, DeeplyNestedFileIsRefusedAndMovedAside) {
  const std::string deep =
      "{\"FontPath\": " + std::string(70000, '[') + std::string(70000, ']') + "}";
  Write("prefs.json", deep);
  testing_support::LogCapture log;
  Prefs prefs;
  EXPECT_EQ(prefs.GetString("FontPath", "fresh"), "fresh");
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(log.Lines().back().text.find("nests deeper than 64 levels"), std::string::npos)
      << log.Lines().back().text.substr(0, 300);
  // The refused file is kept byte for byte, even though no value could be read from it.
  EXPECT_EQ(Read("prefs.json.corrupt-1"), deep);
}

TEST_F(PrefsTest, BackupStandsInForAMissingOrCorruptFile) {
  Write("prefs.json.bak", R"({"CustomGUID": "from-backup"})");
  {
    testing_support::LogCapture log;
    EXPECT_EQ(Prefs().GetString("CustomGUID"), "from-backup");
  }
  // Now both files exist, but the main one is unreadable: it must be set aside before the backup's
  // values are used.
  Write("prefs.json", "not json");
  testing_support::LogCapture log;
  Prefs prefs;
  EXPECT_EQ(prefs.GetString("CustomGUID"), "from-backup");
  EXPECT_TRUE(fs::exists(m_Folder / "prefs.json.corrupt-1"));
  EXPECT_TRUE(prefs.HasUnsavedChanges());  // so the next save brings the main file back
}

TEST_F(PrefsTest, FailedSaveKeepsChangesPendingAndTheOldFile) {
  {
    Prefs prefs;
    prefs.SetInt("n", 1);
    ASSERT_TRUE(prefs.Save());
  }
  // A directory under this name cannot be opened as a file for writing, which makes the save fail.
  fs::create_directory(m_Folder / "prefs.json.tmp");
  testing_support::LogCapture log;
  Prefs prefs;
  prefs.SetInt("n", 2);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  // A fresh store reads from disk and still finds 1, so the failed save left the old file whole.
  EXPECT_EQ(Prefs().GetInt("n"), 1);
  // JSON has no notation for NaN, so the setter must refuse it and leave no key behind.
  prefs.SetFloat("bad", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(prefs.HasKey("bad"));
}

}  // namespace
