/*
 * Serves game data from the disk or from an in-memory archive standing in for one folder. Each
 * DataFiles query first asks InArchive whether the path lies under the mounted root; if it does,
 * the archive's answer is final, even when the file is missing there, and otherwise the disk is
 * used. The mount is a single process-wide slot without a lock, so Mount and Unmount must not
 * overlap with queries from another thread.
 */
#include "engine/base/data_files.h"

#include <algorithm>
#include <utility>

#include "engine/base/regular_file.h"

namespace engine {

namespace {

struct Mounted {
  std::filesystem::path root;
  std::shared_ptr<const DataArchive> archive;
};

Mounted& Current() {
  static Mounted mounted;
  return mounted;
}

// The path inside the mounted archive, when `path` lies under its root.
std::optional<std::string> InArchive(const std::filesystem::path& path) {
  const Mounted& mounted = Current();
  if (!mounted.archive) return std::nullopt;
  // The comparison is purely lexical, component by component, and symbolic links are not resolved.
  // With the root "data", the path "data/ui/../a.json" becomes "a.json", while "data2/a.json" is
  // outside although its text starts alike. A relative path does not match an absolute root.
  const std::filesystem::path normal = path.lexically_normal();
  auto part = normal.begin();
  for (auto root = mounted.root.begin(); root != mounted.root.end(); ++root, ++part) {
    if (root->empty()) continue;  // the trailing "" of "dir/"
    if (part == normal.end() || *part != *root) return std::nullopt;
  }
  std::filesystem::path relative;
  for (; part != normal.end(); ++part) relative /= *part;
  return relative.generic_string();
}

bool EndsWith(std::string_view text, std::string_view end) {
  // The size check comes first because the subtraction would wrap around for a text shorter than
  // the ending; an empty ending matches every text.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

void DataArchive::Add(std::string relativePath, std::vector<std::uint8_t> bytes) {
  // Adding a path twice keeps the later bytes.
  m_Files.insert_or_assign(std::move(relativePath), std::move(bytes));
}

std::optional<DataArchive> DataArchive::FromFolder(const std::filesystem::path& folder,
                                                   std::string& reason) {
  DataArchive archive;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    auto bytes = ReadRegularFile(it->path().string(), DataFiles::kMaxBytes, reason);
    if (!bytes) {
      // An empty file is still a file of the folder.
      if (reason != "is empty") {
        reason = it->path().string() + " " + reason;
        return std::nullopt;
      }
      bytes.emplace();
    }
    // Keys use forward slashes and are relative to the folder, the same form InArchive produces
    // for lookups.
    archive.Add(it->path().lexically_relative(folder).generic_string(), std::move(*bytes));
  }
  if (error) {
    reason = folder.string() + ": " + error.message();
    return std::nullopt;
  }
  return archive;
}

const std::vector<std::uint8_t>* DataArchive::Find(std::string_view relativePath) const {
  // The map's transparent comparator finds a string_view without building a string. The pointer
  // refers to the archive's own bytes, so it must not outlive the archive.
  const auto it = m_Files.find(relativePath);
  return it == m_Files.end() ? nullptr : &it->second;
}

bool DataArchive::HoldsFolder(std::string_view relativePath) const {
  if (relativePath.empty() || relativePath == ".") return true;
  // Folders are not stored; one exists only as a prefix of some file's key, so apart from the root
  // an empty folder is not held. The added slash keeps "ui.json" from making "ui" a folder.
  const std::string prefix = std::string(relativePath) + "/";
  const auto it = m_Files.lower_bound(prefix);
  return it != m_Files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> DataArchive::List(std::string_view relativeFolder,
                                           std::string_view extension) const {
  const std::string prefix =
      relativeFolder.empty() || relativeFolder == "." ? "" : std::string(relativeFolder) + "/";
  std::vector<std::string> out;
  // Keys sharing a prefix are adjacent in the sorted map, so the scan starts at the first and
  // stops at the first mismatch.
  for (auto it = m_Files.lower_bound(prefix);
       it != m_Files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string_view name = std::string_view(it->first).substr(prefix.size());
    // A slash in the remainder means a deeper file: listing "ui" keeps "ui/sprites.json" but skips
    // "ui/fonts/a.json".
    if (name.find('/') == std::string_view::npos && EndsWith(name, extension)) {
      out.push_back(it->first);
    }
  }
  return out;  // the map keeps them sorted
}

std::optional<std::vector<std::uint8_t>> DataFiles::Read(const std::filesystem::path& file,
                                                         std::string& reason,
                                                         std::uint64_t maxBytes) {
  if (const std::optional<std::string> relative = InArchive(file)) {
    const std::vector<std::uint8_t>* bytes = Current().archive->Find(*relative);
    if (bytes == nullptr) {
      reason = Current().archive->HoldsFolder(*relative) ? "is a folder" : "does not exist";
      return std::nullopt;
    }
    // The archive stores empty files, so IsFile can be true for a path that Read refuses here.
    if (bytes->empty()) {
      reason = "is empty";
      return std::nullopt;
    }
    // A file of exactly maxBytes is still accepted.
    if (bytes->size() > maxBytes) {
      reason = "is larger than the limit";
      return std::nullopt;
    }
    // Returns a copy, which stays valid after Unmount.
    return *bytes;
  }
  return ReadRegularFile(file.string(), maxBytes, reason);
}

std::optional<std::string> DataFiles::ReadText(const std::filesystem::path& file,
                                               std::string& reason, std::uint64_t maxBytes) {
  auto bytes = Read(file, reason, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool DataFiles::IsFile(const std::filesystem::path& file) {
  if (const std::optional<std::string> relative = InArchive(file)) {
    return Current().archive->Find(*relative) != nullptr;
  }
  // The error_code overload turns a failed lookup into false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

bool DataFiles::IsFolder(const std::filesystem::path& folder) {
  if (const std::optional<std::string> relative = InArchive(folder)) {
    return Current().archive->HoldsFolder(*relative);
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

std::vector<std::filesystem::path> DataFiles::List(const std::filesystem::path& folder,
                                                   std::string_view extension) {
  std::vector<std::filesystem::path> out;
  if (const std::optional<std::string> relative = InArchive(folder)) {
    const std::filesystem::path root = Current().root;
    for (const std::string& name : Current().archive->List(*relative, extension)) {
      // Archive names are relative to the root, so joining them gives paths that can be passed
      // back to Read.
      out.push_back(root / name);
    }
    return out;
  }
  std::error_code error;
  // A folder that cannot be opened gives an end iterator, and so an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code kind;
    if (entry.is_regular_file(kind) && EndsWith(entry.path().filename().string(), extension)) {
      out.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order, so the disk branch has to sort what the archive's
  // map already keeps sorted.
  std::sort(out.begin(), out.end());
  return out;
}

void DataFiles::Mount(const std::filesystem::path& root,
                      std::shared_ptr<const DataArchive> archive) {
  // The root is normalised because InArchive compares it with normalised paths. A second Mount
  // replaces the first, as there is only one slot.
  Current() = {root.lexically_normal(), std::move(archive)};
}

void DataFiles::Unmount() {
  // Gives up this slot's share of the archive, which is destroyed if no one else holds it.
  Current() = {};
}

}  // namespace engine
