#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Files held in memory, by their path relative to the folder they stand for ("ui/sprites.json").
/// A phone's packed assets take this shape, and tests serve the game data from one.
class DataArchive {
 public:
  void Add(std::string relativePath, std::vector<std::uint8_t> bytes);
  /// Every regular file under `folder`, read now; nullopt (with `reason`) when one cannot be.
  static std::optional<DataArchive> FromFolder(const std::filesystem::path& folder,
                                               std::string& reason);

  const std::vector<std::uint8_t>* Find(std::string_view relativePath) const;
  bool HoldsFolder(std::string_view relativePath) const;
  /// Relative paths of the files directly in `relativeFolder` ending in `extension`, sorted.
  std::vector<std::string> List(std::string_view relativeFolder, std::string_view extension) const;
  std::size_t size() const { return m_Files.size(); }

 private:
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_Files;
};

/// Where designer data is read from: the disk, through the reader that refuses anything but a
/// regular file of sane size, or an archive mounted at a path, which answers for every file
/// under it (and the disk there is never looked at). Every loader of designer data reads through
/// here, so nothing assumes the data lies in a real file system. Main thread only.
class DataFiles {
 public:
  static constexpr std::uint64_t kMaxBytes = 64u << 20;

  /// The whole file, or nullopt with `reason` a short phrase for after its name ("does not
  /// exist", "is a folder", ...).
  static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file,
                                                       std::string& reason,
                                                       std::uint64_t maxBytes = kMaxBytes);
  /// The same as text.
  static std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& reason,
                                             std::uint64_t maxBytes = kMaxBytes);
  static bool IsFile(const std::filesystem::path& file);
  static bool IsFolder(const std::filesystem::path& folder);
  /// The files directly in `folder` whose names end in `extension`, sorted, so messages about
  /// them come in the same order everywhere.
  static std::vector<std::filesystem::path> List(const std::filesystem::path& folder,
                                                 std::string_view extension);

  /// Serves every path under `root` from `archive` until Unmount.
  static void Mount(const std::filesystem::path& root, std::shared_ptr<const DataArchive> archive);
  static void Unmount();
};

}  // namespace engine
