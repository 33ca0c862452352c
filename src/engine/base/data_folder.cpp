#include "engine/base/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

std::mutex g_OverrideMutex;
std::filesystem::path g_Override;
std::mutex g_FaultMutex;
DataFolder::FaultInjector g_Fault;
DataFolder::WriteStepHook g_StepHook;
// One rotation at a time, so two threads cannot both move the log aside.
std::mutex g_RotateMutex;

const char* ErrorText(int error) {
  return std::strerror(error);
}

// The errno a test wants `op` on `path` to fail with; 0 in a normal run.
int InjectedFault(DataFolder::FileOp op, const std::filesystem::path& path) {
  DataFolder::FaultInjector fault;
  {
    std::lock_guard lock(g_FaultMutex);
    if (!g_Fault) return 0;
    fault = g_Fault;
  }
  return fault(op, path);
}

void StepDone(DataFolder::WriteStep step, const std::filesystem::path& path) {
  DataFolder::WriteStepHook hook;
  {
    std::lock_guard lock(g_FaultMutex);
    if (!g_StepHook) return;
    hook = g_StepHook;
  }
  hook(step, path);
}

// Writes all of `text` to `fd`, riding out short writes and signals.
bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates or truncates `path`, writes `text` and syncs it to the disk. On failure the partly
// written file is removed, `errno` describes the cause and false is returned.
bool WriteDurable(const std::filesystem::path& path, std::string_view text,
                  int openFlags = O_TRUNC) {
  if (int fault = InjectedFault(DataFolder::FileOp::Write, path)) {
    errno = fault;
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | openFlags, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(path.c_str());
    errno = error;
  }
  return ok;
}

// A rename or new name only survives power loss once the folder itself is synced. File systems
// that cannot sync a folder say EINVAL; there is nothing more to do on those.
bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool IsRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::filesystem::path StandardFolder() {
  // Relative values are invalid for the XDG variables and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "exfil";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local/share/exfil";
  return std::filesystem::path("exfil-data");
}

// Keeps the current file as `bak` so that there is a good copy throughout the replacement.
bool KeepBackup(const std::filesystem::path& path, const std::filesystem::path& bak) {
  if (::unlink(bak.c_str()) != 0 && errno != ENOENT) return false;
  if (::link(path.c_str(), bak.c_str()) == 0) return true;
  // Some file systems have no hard links: fall back to a synced copy.
  std::optional<std::string> current = DataFolder::ReadText(path.filename().string());
  if (!current) {
    errno = EIO;
    return false;
  }
  return WriteDurable(bak, *current);
}

}  // namespace

void DataFolder::SetFaultInjectorForTesting(FaultInjector injector) {
  std::lock_guard lock(g_FaultMutex);
  g_Fault = std::move(injector);
}

void DataFolder::SetWriteStepHookForTesting(WriteStepHook hook) {
  std::lock_guard lock(g_FaultMutex);
  g_StepHook = std::move(hook);
}

void DataFolder::SetOverride(const std::filesystem::path& folder) {
  std::lock_guard lock(g_OverrideMutex);
  g_Override = folder;
}

std::filesystem::path DataFolder::Path() {
  {
    std::lock_guard lock(g_OverrideMutex);
    if (!g_Override.empty()) return g_Override;
  }
  return StandardFolder();
}

bool DataFolder::EnsureExists() {
  std::filesystem::path folder = Path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    Log::Errorf("DataFolder: cannot create %s: %s", folder.c_str(),
                error ? error.message().c_str() : "not a directory");
    return false;
  }
  return true;
}

bool DataFolder::IsValidFileName(std::string_view fileName) {
  if (fileName.empty() || fileName == ".") return false;
  if (fileName.find("..") != std::string_view::npos) return false;
  return fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> DataFolder::PathOf(std::string_view fileName) {
  if (!IsValidFileName(fileName)) {
    Log::Errorf("DataFolder: refused file name \"%.*s\": must be a plain name inside the folder",
                static_cast<int>(fileName.size()), fileName.data());
    return std::nullopt;
  }
  return Path() / std::filesystem::path(fileName);
}

DataFolder::ReadResult DataFolder::Read(std::string_view fileName) {
  ReadResult result;
  auto fail = [&result](const char* reason) {
    result.status = ReadStatus::Failed;
    result.text.clear();
    result.reason = reason;
    return result;
  };
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path) return fail("refused file name");
  if (int fault = InjectedFault(FileOp::Read, *path)) return fail(ErrorText(fault));
  // Non-blocking, so a pipe in the file's place cannot hang the start.
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR: a file stands where the folder should be, so there is no file of this name.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return fail(ErrorText(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    if (S_ISDIR(info.st_mode)) return fail(ErrorText(EISDIR));
    return fail(S_ISREG(info.st_mode) ? ErrorText(error) : "not a regular file");
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail(ErrorText(error));
    }
    result.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.status = ReadStatus::Ok;
  return result;
}

std::optional<std::string> DataFolder::ReadText(std::string_view fileName) {
  ReadResult read = Read(fileName);
  // A refused name was logged by PathOf already.
  if (read.status == ReadStatus::Failed && IsValidFileName(fileName)) {
    Log::Errorf("DataFolder: cannot read %s: %s", PathOf(fileName)->c_str(), read.reason.c_str());
  }
  if (read.status != ReadStatus::Ok) return std::nullopt;
  return std::move(read.text);
}

bool DataFolder::WriteTextAtomic(std::string_view fileName, std::string_view text) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path || !EnsureExists()) return false;
  std::filesystem::path tmp = *path;
  tmp += ".tmp";
  std::filesystem::path bak = *path;
  bak += ".bak";

  if (!WriteDurable(tmp, text)) {
    Log::Errorf("DataFolder: cannot write %s: %s; %s keeps its previous contents", tmp.c_str(),
                ErrorText(errno), path->c_str());
    return false;
  }
  StepDone(WriteStep::TempSynced, *path);
  if (IsRegularFile(*path) && !KeepBackup(*path, bak)) {
    Log::Errorf("DataFolder: cannot keep a backup %s: %s; %s keeps its previous contents",
                bak.c_str(), ErrorText(errno), path->c_str());
    ::unlink(tmp.c_str());
    return false;
  }
  StepDone(WriteStep::BackupKept, *path);
  if (::rename(tmp.c_str(), path->c_str()) != 0) {
    Log::Errorf("DataFolder: cannot replace %s: %s; it keeps its previous contents", path->c_str(),
                ErrorText(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  StepDone(WriteStep::Renamed, *path);
  if (!SyncFolder(path->parent_path())) {
    // The new contents are in place but may not survive a power cut; say so, so that the
    // caller writes again rather than trusting it.
    Log::Errorf("DataFolder: cannot sync the folder of %s: %s", path->c_str(), ErrorText(errno));
    return false;
  }
  StepDone(WriteStep::FolderSynced, *path);
  return true;
}

bool DataFolder::AppendText(std::string_view fileName, std::string_view text) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path || !EnsureExists()) return false;
  int fd = -1;
  if (int fault = InjectedFault(FileOp::Write, *path)) {
    errno = fault;
  } else {
    fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  bool ok = fd >= 0 && WriteAll(fd, text);
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) Log::Errorf("DataFolder: cannot append to %s: %s", path->c_str(), ErrorText(error));
  return ok;
}

bool DataFolder::AppendTextRotating(std::string_view fileName, std::string_view text,
                                    std::uint64_t maxBytes) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path) return false;
  std::lock_guard lock(g_RotateMutex);
  struct stat info {};
  if (::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uint64_t>(info.st_size) + text.size() > maxBytes) {
    std::filesystem::path previous = *path;
    previous += ".1";
    // A failed rotation only lets the log grow; the event itself is still worth keeping.
    if (::rename(path->c_str(), previous.c_str()) != 0) {
      Log::Errorf("DataFolder: cannot rotate %s: %s", path->c_str(), ErrorText(errno));
    }
  }
  return AppendText(fileName, text);
}

bool DataFolder::Exists(std::string_view fileName) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  return path && IsRegularFile(*path);
}

bool DataFolder::Remove(std::string_view fileName) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path) return false;
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    Log::Errorf("DataFolder: cannot remove %s: %s", path->c_str(), ErrorText(errno));
    return false;
  }
  return true;
}

bool DataFolder::Rename(std::string_view from, std::string_view to) {
  std::optional<std::filesystem::path> fromPath = PathOf(from);
  std::optional<std::filesystem::path> toPath = PathOf(to);
  if (!fromPath || !toPath) return false;
  if (::rename(fromPath->c_str(), toPath->c_str()) != 0) {
    Log::Errorf("DataFolder: cannot rename %s to %s: %s", fromPath->c_str(), toPath->c_str(),
                ErrorText(errno));
    return false;
  }
  SyncFolder(toPath->parent_path());
  return true;
}

std::optional<std::string> DataFolder::MoveAside(std::string_view fileName) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path) return std::nullopt;
  constexpr int kMaxAttempts = 1000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    std::string asideName = std::string(fileName) + ".corrupt-" + std::to_string(n);
    std::filesystem::path aside = Path() / asideName;
    // A hard link fails on an existing name, so a race can never clobber an earlier copy.
    if (::link(path->c_str(), aside.c_str()) == 0) {
      ::unlink(path->c_str());
      SyncFolder(aside.parent_path());
      return asideName;
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) break;
    // No hard links on this file system: check and rename instead.
    if (::access(aside.c_str(), F_OK) == 0) continue;
    if (::rename(path->c_str(), aside.c_str()) == 0) {
      SyncFolder(aside.parent_path());
      return asideName;
    }
    break;
  }
  Log::Errorf("DataFolder: cannot move %s aside: %s", path->c_str(), ErrorText(errno));
  return std::nullopt;
}

std::optional<std::string> DataFolder::KeepCopyAside(std::string_view fileName,
                                                     std::string_view text) {
  std::optional<std::filesystem::path> path = PathOf(fileName);
  if (!path || !EnsureExists()) return std::nullopt;
  constexpr int kMaxAttempts = 1000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    std::string copyName = std::string(fileName) + ".corrupt-" + std::to_string(n);
    // Exclusive creation, so an earlier copy is never replaced.
    if (WriteDurable(Path() / copyName, text, O_EXCL)) {
      SyncFolder(Path());
      return copyName;
    }
    if (errno != EEXIST) break;
  }
  Log::Errorf("DataFolder: cannot keep a copy of %s: %s", path->c_str(), ErrorText(errno));
  return std::nullopt;
}

}  // namespace engine
