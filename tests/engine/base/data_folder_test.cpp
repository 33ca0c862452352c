#include "engine/base/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::LogLevel;

// A fresh folder per test, installed as the data folder and removed afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Folder = fs::path(::testing::TempDir()) /
               (std::string("exfil_data_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(m_Folder);
    DataFolder::SetOverride(m_Folder);
  }
  void TearDown() override {
    DataFolder::SetOverride({});
    std::error_code ignored;
    fs::permissions(m_Folder, fs::perms::owner_all, ignored);
    fs::remove_all(m_Folder, ignored);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(m_Folder / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path m_Folder;
};

TEST_F(DataFolderTest, WriteReplacesAndKeepsTheOldFileAsBackup) {
  EXPECT_FALSE(DataFolder::ReadText("save.json").has_value());
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "first"));
  EXPECT_EQ(DataFolder::ReadText("save.json"), "first");
  EXPECT_FALSE(fs::exists(m_Folder / "save.json.bak"));
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "second"));
  EXPECT_EQ(DataFolder::ReadText("save.json"), "second");
  EXPECT_EQ(Read("save.json.bak"), "first");
  EXPECT_FALSE(fs::exists(m_Folder / "save.json.tmp"));
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", ""));
  EXPECT_EQ(DataFolder::ReadText("save.json"), "");
  EXPECT_EQ(Read("save.json.bak"), "second");
}

// Each setup makes one step of the replacement fail; the old file must survive untouched and
// the failure must be reported, never a half-written or missing file.
TEST_F(DataFolderTest, FailedWriteKeepsThePreviousFile) {
  struct Case {
    const char* what;
    void (*breakIt)(const fs::path& folder);
  };
  const Case kCases[] = {
      {"temporary name is a directory",
       [](const fs::path& f) { fs::create_directory(f / "save.json.tmp"); }},
      {"backup name is a non-empty directory",
       [](const fs::path& f) { fs::create_directories(f / "save.json.bak/inner"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_Folder);
    ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "good"));
    c.breakIt(m_Folder);
    testing_support::LogCapture log;
    EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(Read("save.json"), "good");
    EXPECT_FALSE(fs::is_regular_file(m_Folder / "save.json.tmp"));
  }
  // The directory in the way was not ours to delete.
  fs::remove_all(m_Folder);
  fs::create_directories(m_Folder / "save.json.tmp");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
  EXPECT_TRUE(fs::is_directory(m_Folder / "save.json.tmp"));
}

TEST_F(DataFolderTest, ReadOnlyFolderFailsWithoutLosingTheFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root; see FailedWriteKeepsThePreviousFile";
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "good"));
  fs::permissions(m_Folder, fs::perms::owner_read | fs::perms::owner_exec);
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
  EXPECT_EQ(DataFolder::ReadText("save.json"), "good");
}

TEST_F(DataFolderTest, RefusesNamesThatLeaveTheFolder) {
  const std::string_view kBad[] = {"",
                                   ".",
                                   "..",
                                   "../escape.json",
                                   "sub/x.json",
                                   "/etc/passwd",
                                   "a\\b.json",
                                   "x..json",
                                   std::string_view("nul\0.json", 9)};
  for (std::string_view name : kBad) {
    SCOPED_TRACE(std::string(name));
    testing_support::LogCapture log;
    EXPECT_FALSE(DataFolder::PathOf(name).has_value());
    EXPECT_FALSE(DataFolder::WriteTextAtomic(name, "x"));
    EXPECT_FALSE(DataFolder::ReadText(name).has_value());
    EXPECT_FALSE(DataFolder::Rename("ok.json", name));
    EXPECT_GE(log.CountLevel(LogLevel::Error), 4);
  }
  EXPECT_FALSE(fs::exists(m_Folder.parent_path() / "escape.json"));
  EXPECT_EQ(DataFolder::PathOf("prefs.json"), m_Folder / "prefs.json");
}

TEST_F(DataFolderTest, ExistsRemoveRenameAppend) {
  ASSERT_TRUE(DataFolder::WriteTextAtomic("a.json", "A"));
  EXPECT_TRUE(DataFolder::Exists("a.json"));
  EXPECT_TRUE(DataFolder::Rename("a.json", "b.json"));
  EXPECT_FALSE(DataFolder::Exists("a.json"));
  EXPECT_EQ(DataFolder::ReadText("b.json"), "A");
  {
    testing_support::LogCapture log;
    EXPECT_FALSE(DataFolder::Rename("a.json", "c.json"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  }
  EXPECT_TRUE(DataFolder::Remove("b.json"));
  EXPECT_FALSE(DataFolder::Exists("b.json"));
  EXPECT_TRUE(DataFolder::Remove("b.json"));  // already gone is still "no such file"
  EXPECT_TRUE(DataFolder::AppendText("events.jsonl", "{\"a\":1}\n"));
  EXPECT_TRUE(DataFolder::AppendText("events.jsonl", "{\"b\":2}\n"));
  EXPECT_EQ(DataFolder::ReadText("events.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(DataFolderTest, MoveAsideTakesTheFirstUnusedNumber) {
  ASSERT_TRUE(DataFolder::WriteTextAtomic("prefs.json", "bad 1"));
  EXPECT_EQ(DataFolder::MoveAside("prefs.json"), "prefs.json.corrupt-1");
  ASSERT_TRUE(DataFolder::WriteTextAtomic("prefs.json", "bad 2"));
  EXPECT_EQ(DataFolder::MoveAside("prefs.json"), "prefs.json.corrupt-2");
  EXPECT_FALSE(DataFolder::Exists("prefs.json"));
  EXPECT_EQ(Read("prefs.json.corrupt-1"), "bad 1");
  EXPECT_EQ(Read("prefs.json.corrupt-2"), "bad 2");
  fs::remove(m_Folder / "prefs.json.corrupt-1");
  ASSERT_TRUE(DataFolder::WriteTextAtomic("prefs.json", "bad 3"));
  EXPECT_EQ(DataFolder::MoveAside("prefs.json"), "prefs.json.corrupt-1");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::MoveAside("missing.json").has_value());
}

TEST_F(DataFolderTest, EnsureExistsReportsFailure) {
  fs::create_directories(m_Folder);
  std::ofstream(m_Folder / "plain-file") << "x";
  DataFolder::SetOverride(m_Folder / "plain-file" / "exfil");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::EnsureExists());
  EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "x"));
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
}

// The standard location follows the XDG rules: an absolute XDG_DATA_HOME wins, a relative one
// is ignored in favour of HOME.
TEST(DataFolderLocation, FollowsOverrideThenXdgThenHome) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  ::setenv("HOME", "/home/tester", 1);
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DataFolder::Path(), fs::path("/xdg/data/exfil"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  DataFolder::SetOverride("/custom/dir");
  EXPECT_EQ(DataFolder::Path(), fs::path("/custom/dir"));
  DataFolder::SetOverride({});
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
