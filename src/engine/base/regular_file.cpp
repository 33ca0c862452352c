#include "engine/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor on every return path.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SizeLimit(std::uint64_t maxBytes) {
  constexpr std::uint64_t kMiB = 1u << 20;
  if (maxBytes >= kMiB && maxBytes % kMiB == 0) return std::to_string(maxBytes / kMiB) + " MiB";
  return std::to_string(maxBytes) + " bytes";
}

// Refuses what is not a plain file of a size worth reading; "" when the file may be read.
std::string Refusal(const struct stat& info, std::uint64_t maxBytes) {
  if (S_ISDIR(info.st_mode)) return "is a folder";
  if (!S_ISREG(info.st_mode)) return "is not a regular file (a pipe, socket or device)";
  if (info.st_size <= 0) return "is empty";
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
    return "is larger than " + SizeLimit(maxBytes);
  return {};
}

std::string Unreadable(int error) {
  if (error == ENOENT || error == ENOTDIR) return "does not exist";
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadRegularFile(std::string_view path,
                                                         std::uint64_t maxBytes,
                                                         std::string& reason) {
  const std::string name(path);
  if (name.empty() || name.find('\0') != std::string::npos) {
    reason = "is not a valid file name";
    return std::nullopt;
  }
  // stat first: opening a pipe for reading would wait for a writer.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    reason = Unreadable(errno);
    return std::nullopt;
  }
  if (reason = Refusal(info, maxBytes); !reason.empty()) return std::nullopt;

  // Non-blocking and checked again on the open descriptor, in case the name was swapped for
  // something else between the two looks.
  FileDescriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    reason = Unreadable(errno);
    return std::nullopt;
  }
  if (::fstat(file.fd, &info) != 0) {
    reason = Unreadable(errno);
    return std::nullopt;
  }
  if (reason = Refusal(info, maxBytes); !reason.empty()) return std::nullopt;

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = Unreadable(errno);
      return std::nullopt;
    }
    if (got == 0) {
      reason = "became shorter while it was read";
      return std::nullopt;
    }
    done += static_cast<std::size_t>(got);
  }
  reason.clear();
  return bytes;
}

}  // namespace engine
