/*
 * Checks that file reads are answered from an in-memory archive when one is mounted over a path,
 * and from the disk otherwise. Archives are filled by hand or packed from a real folder, then
 * mounted at a root through static calls. The mount is shared by the whole process, so the fixture
 * takes it down after each test.
 */
#include "engine/base/data_files.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::DataArchive;
using engine::DataFiles;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

class DataFilesTest : public testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so no mount leaks into the next test.
  ~DataFilesTest() override { DataFiles::Unmount(); }
};

TEST_F(DataFilesTest, AMountedArchiveAnswersForEverythingUnderItsRoot) {
  // A real folder at the same place: the archive, not the disk, must answer there.
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "archive_root";
  std::filesystem::create_directories(root / "ui");
  std::ofstream(root / "disk_only.json") << "{}";
  auto archive = std::make_shared<DataArchive>();
  archive->Add("assets.json", Bytes("{\"assets\":[]}"));
  // Added before ui/b.json on purpose, so that a listing in insertion order would fail the check
  // below.
  archive->Add("ui/sprites.json", Bytes("[]"));
  archive->Add("ui/b.json", Bytes("[]"));
  archive->Add("ui/deeper/c.json", Bytes("[]"));
  archive->Add("ui/notes.txt", Bytes("x"));
  archive->Add("empty.json", {});
  DataFiles::Mount(root, archive);

  std::string reason;
  // The path is normalized before the lookup: ui/../assets.json must find the entry assets.json.
  EXPECT_EQ(DataFiles::ReadText(root / "ui/../assets.json", reason), "{\"assets\":[]}");
  EXPECT_FALSE(DataFiles::Read(root / "disk_only.json", reason));
  EXPECT_EQ(reason, "does not exist");
  EXPECT_FALSE(DataFiles::Read(root / "ui", reason));
  EXPECT_EQ(reason, "is a folder");
  EXPECT_FALSE(DataFiles::Read(root / "empty.json", reason));
  EXPECT_EQ(reason, "is empty");
  // The same 13-byte file was read above; with 4 as the last argument it is refused.
  EXPECT_FALSE(DataFiles::Read(root / "assets.json", reason, 4));
  EXPECT_TRUE(DataFiles::IsFile(root / "ui/sprites.json"));
  EXPECT_TRUE(DataFiles::IsFolder(root / "ui"));
  EXPECT_TRUE(DataFiles::IsFolder(root));
  EXPECT_FALSE(DataFiles::IsFolder(root / "audio"));
  // ui/deeper/c.json is left out as it is not a direct child, and ui/notes.txt for its extension.
  const std::vector<std::filesystem::path> listed = DataFiles::List(root / "ui", ".json");
  ASSERT_EQ(listed.size(), 2u) << "sorted, direct children only, by extension";
  EXPECT_EQ(listed[0], root.lexically_normal() / "ui/b.json");
  EXPECT_EQ(listed[1], root.lexically_normal() / "ui/sprites.json");

  // Outside the root, and after unmounting, the disk answers again.
  EXPECT_TRUE(DataFiles::IsFolder(std::filesystem::path(testing::TempDir())));
  DataFiles::Unmount();
  EXPECT_TRUE(DataFiles::ReadText(root / "disk_only.json", reason));
  EXPECT_FALSE(DataFiles::IsFile(root / "assets.json"));
}

TEST_F(DataFilesTest, ARootThatMerelySharesAPrefixIsNotInside) {
  auto archive = std::make_shared<DataArchive>();
  archive->Add("a.json", Bytes("1"));
  DataFiles::Mount("/exfil-archive/data", archive);
  EXPECT_TRUE(DataFiles::IsFile("/exfil-archive/data/a.json"));
  // A plain string comparison would take data2 for something inside data; the match must end at a
  // path separator.
  EXPECT_FALSE(DataFiles::IsFile("/exfil-archive/data2/a.json"));
  EXPECT_FALSE(DataFiles::IsFile("/exfil-archive/a.json"));
}

TEST_F(DataFilesTest, AFolderIsPackedWithItsRelativePaths) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "pack_me";
  // Files left by an earlier run would be packed too and upset the count below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "levels");
  std::ofstream(folder / "assets.json") << "{}";
  std::ofstream(folder / "levels" / "factory.json") << "[1]";
  std::ofstream(folder / "blank.txt");
  std::string reason;
  const auto archive = DataArchive::FromFolder(folder, reason);
  ASSERT_TRUE(archive) << reason;
  // The empty blank.txt is packed as well, which makes three.
  EXPECT_EQ(archive->size(), 3u);
  ASSERT_NE(archive->Find("levels/factory.json"), nullptr);
  EXPECT_EQ(*archive->Find("levels/factory.json"), Bytes("[1]"));
  EXPECT_FALSE(DataArchive::FromFolder(folder / "missing", reason));
}

}  // namespace
