#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
  enum class ReadStatus {
    Ok,       // `text` holds the whole file
    Missing,  // no file of that name
    Failed,   // present but not readable (permission, I/O error, a folder in its place)
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string reason;  // the system's reason when Failed
  };

  /// The file operations a test can make fail, to reach failure paths also when run as root.
  enum class FileOp { Read, Write };
  /// Returns the errno an operation on `path` must fail with, or 0 to let it run.
  using FaultInjector = std::function<int(FileOp op, const std::filesystem::path& path)>;
  /// Installs `injector` for every later call; an empty function removes it.
  static void SetFaultInjectorForTesting(FaultInjector injector);

  /// The points between the steps of a crash-safe write, where the crash-injection harness
  /// stops the process to show that no moment of the sequence can tear or lose a file.
  enum class WriteStep { TempSynced, BackupKept, Renamed, FolderSynced };
  using WriteStepHook = std::function<void(WriteStep step, const std::filesystem::path& path)>;
  /// Calls `hook` after each step of every later crash-safe write; an empty function removes it.
  static void SetWriteStepHookForTesting(WriteStepHook hook);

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

  /// The whole file, telling a missing file from one that cannot be read. Logs nothing: the
  /// caller knows what the failure means for its file.
  static ReadResult Read(std::string_view fileName);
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
  /// AppendText for logs that must stay bounded: when `text` would take the file past
  /// `maxBytes`, the file first becomes `fileName.1` (replacing an older one) and `text` starts
  /// a new file, so a line is never split across the two. A single text longer than
  /// `maxBytes` still goes whole into a file of its own. Safe to call from several threads.
  static bool AppendTextRotating(std::string_view fileName, std::string_view text,
                                 std::uint64_t maxBytes);

  /// True when a regular file of that name exists.
  static bool Exists(std::string_view fileName);
  /// Deletes `fileName`. True when no such file remains afterwards (a missing file is success).
  static bool Remove(std::string_view fileName);
  /// Renames within the folder, replacing `to` if it exists. False (logged) on failure.
  static bool Rename(std::string_view from, std::string_view to);
  /// Moves `fileName` aside to `fileName.corrupt-N` for the first unused N = 1, 2, ... and
  /// returns the new name; never overwrites an existing file. Nullopt (logged) on failure.
  static std::optional<std::string> MoveAside(std::string_view fileName);
  /// Writes `text` to `fileName.corrupt-N` for the first unused N, leaving `fileName` as it is:
  /// keeps what a file held before it is written over. Never replaces an existing file; returns
  /// the new name, or nullopt (logged) on failure.
  static std::optional<std::string> KeepCopyAside(std::string_view fileName, std::string_view text);
};

}  // namespace engine
