#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The application's persistent data folder: `$XDG_DATA_HOME/exfil/`, else
/// `$HOME/.local/share/exfil/`, or the folder given to SetOverride (`--data-dir`).
///
/// Every call takes a plain file name inside the folder. A name that is empty, ".", contains
/// "..", a path separator ('/' or '\\') or a NUL byte is refused with an error in the log, so
/// no caller can reach outside the folder. No call throws; failures are logged and returned.
/// Callers are expected on the main thread, except AppendText, which may be called from any.
class DataFolder {
 public:
  /// Uses `folder` instead of the standard location; an empty path restores the standard one.
  static void SetOverride(const std::filesystem::path& folder);
  /// The folder in use (it may not exist yet).
  static std::filesystem::path Path();
  /// Creates the folder and its parents if needed; false (logged) when that fails.
  static bool EnsureExists();

  /// True when `fileName` is a plain name this folder accepts (see the class comment).
  static bool IsValidFileName(std::string_view fileName);
  /// The full path of `fileName`, or nullopt (logged) for a refused name.
  static std::optional<std::filesystem::path> PathOf(std::string_view fileName);

  /// The whole file as text; nullopt when it is missing (not logged) or cannot be read (logged).
  static std::optional<std::string> ReadText(std::string_view fileName);
  /// Replaces `fileName` so that a crash at any moment leaves a complete file: writes
  /// `fileName.tmp` and syncs it, keeps the current file as `fileName.bak` (hard link, else a
  /// synced copy), renames the temporary file over the name and syncs the folder. On failure
  /// logs an error, removes the temporary file, leaves the previous file as it was and returns
  /// false.
  static bool WriteTextAtomic(std::string_view fileName, std::string_view text);
  /// Appends `text` to `fileName`, creating it if needed. Not crash-safe beyond the single write;
  /// meant for logs of events. False (logged) on failure.
  static bool AppendText(std::string_view fileName, std::string_view text);

  /// True when a regular file of that name exists.
  static bool Exists(std::string_view fileName);
  /// Deletes `fileName`. True when no such file remains afterwards (a missing file is success).
  static bool Remove(std::string_view fileName);
  /// Renames within the folder, replacing `to` if it exists. False (logged) on failure.
  static bool Rename(std::string_view from, std::string_view to);
  /// Moves `fileName` aside to `fileName.corrupt-N` for the first unused N = 1, 2, ... and
  /// returns the new name; never overwrites an existing file. Nullopt (logged) on failure.
  static std::optional<std::string> MoveAside(std::string_view fileName);
};

}  // namespace engine
