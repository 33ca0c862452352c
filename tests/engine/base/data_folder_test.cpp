/*
 * Exercises the per-user data folder: atomic replacement with a backup, appending, rotation,
 * setting bad files aside, name checks and the choice of location. The fixture points the static
 * DataFolder at a folder of its own, and the tests then compare what the calls return with what is
 * really on disk. Failures are provoked by putting obstacles in the way, by changing permissions
 * or through an injected error code. The override and the injector are global state, so they must
 * be reset before another test runs.
 */
#include "engine/base/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
    // The test name keeps tests apart and the process id keeps parallel runs apart.
    m_Folder = fs::path(::testing::TempDir()) /
               (std::string("exfil_data_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(m_Folder);
    // The folder is only removed here, not created, so the first write in a test also proves that
    // DataFolder creates it.
    DataFolder::SetOverride(m_Folder);
  }
  void TearDown() override {
    // The injector goes first, so that no made-up error reaches later calls.
    DataFolder::SetFaultInjectorForTesting({});
    DataFolder::SetOverride({});
    std::error_code ignored;
    // A test that stopped halfway may have left the folder read-only, and its contents could then
    // not be deleted. The error_code overloads do not throw when the folder was never made.
    fs::permissions(m_Folder, fs::perms::owner_all, ignored);
    fs::remove_all(m_Folder, ignored);
  }
  // Reads straight from the disk, bypassing DataFolder and its injector. A missing file gives an
  // empty string, so this cannot tell missing from empty.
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
  // The first write had no older file to keep.
  EXPECT_FALSE(fs::exists(m_Folder / "save.json.bak"));
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "second"));
  EXPECT_EQ(DataFolder::ReadText("save.json"), "second");
  EXPECT_EQ(Read("save.json.bak"), "first");
  EXPECT_FALSE(fs::exists(m_Folder / "save.json.tmp"));
  ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", ""));
  // An empty file is a value holding "", not nullopt, which stands for no file.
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
  // The obstacles are directories because they stop a rename or an open even for root; the one at
  // the backup name holds a folder so that it cannot be replaced as an empty directory could.
  const Case kCases[] = {
      {"temporary name is a directory",
       [](const fs::path& f) { fs::create_directory(f / "save.json.tmp"); }},
      {"backup name is a non-empty directory",
       [](const fs::path& f) { fs::create_directories(f / "save.json.bak/inner"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clears the previous obstacle along with the files; the write that follows makes the folder
    // again.
    fs::remove_all(m_Folder);
    ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "good"));
    c.breakIt(m_Folder);
    testing_support::LogCapture log;
    EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
    // One failed write gives exactly one error, not one for each step that was given up.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(Read("save.json"), "good");
    // Asks for a regular file rather than for existence, since in the first case a directory holds
    // this name and stays.
    EXPECT_FALSE(fs::is_regular_file(m_Folder / "save.json.tmp"));
  }
  // The directory in the way was not ours to delete.
  fs::remove_all(m_Folder);
  fs::create_directories(m_Folder / "save.json.tmp");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
  EXPECT_TRUE(fs::is_directory(m_Folder / "save.json.tmp"));
}

// A read-only or full disk, made to fail on purpose so the path runs also as root (whom
// permissions do not stop), and for real where they do.
TEST_F(DataFolderTest, ReadOnlyOrFullStorageFailsWithoutLosingTheFile) {
  struct Case {
    const char* what;
    int error;  // injected; 0 for real permissions
  };
  std::vector<Case> cases = {{"read-only file system", EROFS}, {"no space left", ENOSPC}};
  // Root ignores permission bits, so the real read-only case would wrongly succeed there.
  if (::geteuid() != 0) cases.push_back({"read-only folder", 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_Folder);
    ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "good"));
    // The second write creates a backup, so the test can also see whether a failed write disturbs
    // it.
    ASSERT_TRUE(DataFolder::WriteTextAtomic("save.json", "better"));
    if (c.error != 0) {
      // The injector is called after this block has ended, so it holds its own copy of the code.
      const int error = c.error;
      DataFolder::SetFaultInjectorForTesting([error](DataFolder::FileOp op, const fs::path&) {
        // Only writes fail; 0 lets the other operations go on as usual.
        return op == DataFolder::FileOp::Write ? error : 0;
      });
    } else {
      // Without the write bit no entry can be created or renamed in the folder, though its files
      // stay readable.
      fs::permissions(m_Folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    testing_support::LogCapture log;
    EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "new"));
    // events.jsonl does not exist yet, so the append has to create it, which a read-only folder
    // refuses too.
    EXPECT_FALSE(DataFolder::AppendText("events.jsonl", "{}\n"));
    if (c.error != 0) {
      // The message must name the file and the system's reason. With real permissions the exact
      // code is not checked.
      EXPECT_TRUE(log.HasLineWith(LogLevel::Error, {"save.json", std::strerror(c.error)}));
    }
    DataFolder::SetFaultInjectorForTesting({});
    // Access comes back before the checks, which read the folder, and before the next round
    // deletes it.
    fs::permissions(m_Folder, fs::perms::owner_all);
    EXPECT_EQ(DataFolder::ReadText("save.json"), "better");
    // Still the backup from the second write: the failed one must not have pushed "better" into
    // its place.
    EXPECT_EQ(Read("save.json.bak"), "good");
    EXPECT_FALSE(fs::exists(m_Folder / "save.json.tmp"));
  }
}

// Only a missing file is "nothing there"; every other failure must stay distinguishable, and no
// kind of file in the way may hang or crash the read.
TEST_F(DataFolderTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
  using Status = DataFolder::ReadStatus;
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
    Status status;
  };
  // Opening a pipe for reading normally blocks until a writer appears, so that row would hang a
  // read that opens first and asks later. The empty file is Ok, which keeps it apart from the
  // missing one.
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, Status::Missing},
      {"empty", [](const fs::path& f) { std::ofstream(f).flush(); }, Status::Ok},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inner"); }, Status::Failed},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       Status::Failed},
      {"an injected I/O error",
       [](const fs::path& f) {
         std::ofstream(f) << "text";
         DataFolder::SetFaultInjectorForTesting([](DataFolder::FileOp op, const fs::path&) {
           return op == DataFolder::FileOp::Read ? EIO : 0;
         });
       },
       Status::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_Folder);
    // Needed since the cases create their file directly instead of through DataFolder.
    fs::create_directories(m_Folder);
    c.make(m_Folder / "save.json");
    const DataFolder::ReadResult read = DataFolder::Read("save.json");
    // Otherwise the locked-file check below would get the injected EIO instead of the real error.
    DataFolder::SetFaultInjectorForTesting({});
    EXPECT_EQ(read.status, c.status);
    // A reason is given for Failed alone; a missing file is not a fault to explain.
    EXPECT_EQ(read.reason.empty(), c.status != Status::Failed);
    EXPECT_TRUE(read.text.empty());
  }
  if (::geteuid() != 0) {
    std::ofstream(m_Folder / "locked.json") << "text";
    fs::permissions(m_Folder / "locked.json", fs::perms::none);
    // The reason is the plain system text, here for a file without any permission bits.
    EXPECT_EQ(DataFolder::Read("locked.json").reason, std::strerror(EACCES));
  }
}

// The log never splits a line between the two files, and only one older file is kept.
TEST_F(DataFolderTest, RotatingAppendKeepsWholeLinesAndOnePreviousFile) {
  constexpr std::uint64_t kMax = 10;  // bytes
  ASSERT_TRUE(DataFolder::AppendTextRotating("log", "aaaa\n", kMax));
  ASSERT_TRUE(DataFolder::AppendTextRotating("log", "bbbb\n", kMax));  // exactly 10: stays
  EXPECT_FALSE(fs::exists(m_Folder / "log.1"));
  // The file holds 10 bytes and these 2 would make 12, over the limit of 10, so it moves to log.1
  // and a new one starts.
  ASSERT_TRUE(DataFolder::AppendTextRotating("log", "c\n", kMax));
  EXPECT_EQ(Read("log.1"), "aaaa\nbbbb\n");
  EXPECT_EQ(Read("log"), "c\n");
  // A line longer than the limit still goes whole into a file of its own.
  ASSERT_TRUE(DataFolder::AppendTextRotating("log", "0123456789abc\n", kMax));
  // The long line is 14 bytes; 2 + 14 is over the limit, so "c\n" moves out and replaces the older
  // log.1.
  EXPECT_EQ(Read("log.1"), "c\n");
  EXPECT_EQ(Read("log"), "0123456789abc\n");
  // The file is already over the limit by itself, so even a 2-byte line rotates it.
  ASSERT_TRUE(DataFolder::AppendTextRotating("log", "d\n", kMax));
  EXPECT_EQ(Read("log.1"), "0123456789abc\n");
  EXPECT_EQ(Read("log"), "d\n");
}

TEST_F(DataFolderTest, RefusesNamesThatLeaveTheFolder) {
  // "x..json" would stay inside the folder but is refused as well, since it contains two dots in a
  // row. The last name needs its explicit length of 9, or the view would end at the NUL and test
  // just "nul".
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
    // Four calls were refused, and together they must log at least four errors.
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
    // a.json went away with the first rename, so there is nothing to move; this is an error,
    // unlike removing a missing file below.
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
  // Leaves a gap below corrupt-2: the search starts at 1 again instead of counting on from the
  // highest number.
  fs::remove(m_Folder / "prefs.json.corrupt-1");
  ASSERT_TRUE(DataFolder::WriteTextAtomic("prefs.json", "bad 3"));
  EXPECT_EQ(DataFolder::MoveAside("prefs.json"), "prefs.json.corrupt-1");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::MoveAside("missing.json").has_value());

  // A kept copy takes the next free number and leaves the file itself in place.
  ASSERT_TRUE(DataFolder::WriteTextAtomic("prefs.json", "current"));
  // 1 and 2 are both taken by now, so the copy gets 3. Its content is the text passed in, not what
  // the file holds.
  EXPECT_EQ(DataFolder::KeepCopyAside("prefs.json", "as it was"), "prefs.json.corrupt-3");
  EXPECT_EQ(Read("prefs.json.corrupt-3"), "as it was");
  EXPECT_EQ(Read("prefs.json.corrupt-2"), "bad 2");
  EXPECT_EQ(Read("prefs.json"), "current");
}

TEST_F(DataFolderTest, EnsureExistsReportsFailure) {
  fs::create_directories(m_Folder);
  std::ofstream(m_Folder / "plain-file") << "x";
  // A path that runs through a plain file can never become a folder, not even for root.
  DataFolder::SetOverride(m_Folder / "plain-file" / "exfil");
  testing_support::LogCapture log;
  EXPECT_FALSE(DataFolder::EnsureExists());
  EXPECT_FALSE(DataFolder::WriteTextAtomic("save.json", "x"));
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
}

// The standard location follows the XDG rules: an absolute XDG_DATA_HOME wins, a relative one
// is ignored in favour of HOME.
TEST(DataFolderLocation, FollowsOverrideThenXdgThenHome) {
  // Copies the value, because a later setenv may invalidate the pointer from getenv. The optional
  // keeps an unset variable apart from an empty one.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  ::setenv("HOME", "/home/tester", 1);
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  // The checks are EXPECT and not ASSERT, so a failure still reaches the lines that restore the
  // environment.
  EXPECT_EQ(DataFolder::Path(), fs::path("/xdg/data/exfil"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  // The override is used exactly as given, without the exfil subfolder that the other two
  // locations get.
  DataFolder::SetOverride("/custom/dir");
  EXPECT_EQ(DataFolder::Path(), fs::path("/custom/dir"));
  DataFolder::SetOverride({});
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/tester/.local/share/exfil"));
  // A variable that was unset is unset again rather than left empty, as the whole test process
  // shares it.
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
