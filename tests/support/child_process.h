#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

/// The game's executable, as built beside the tests.
std::filesystem::path ExfilExecutable();

/// Runs a program in its own process, its standard output and error going to one file, for
/// tests that must see what the real executable does (signals, a display that is not there).
/// Under the leak checker, leaks inside system libraries are suppressed for the child. A
/// process still running when the object dies is killed.
class ChildProcess {
 public:
  /// One environment change: a value to set, or nullopt to unset the variable.
  using EnvChange = std::pair<std::string, std::optional<std::string>>;

  ChildProcess(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
               const std::filesystem::path& outputFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return m_Pid > 0; }
  void Signal(int signal);
  /// Polls `ready` until it holds; false when the process ended or `seconds` passed first.
  bool WaitUntil(const std::function<bool()>& ready, double seconds);
  /// The exit status, or -N when signal N killed the process; nullopt when it was still
  /// running after `seconds` (it is then killed).
  std::optional<int> Wait(double seconds);
  std::string Output() const;

 private:
  bool Reap(int waitOptions);

  pid_t m_Pid = -1;
  std::filesystem::path m_Output;
  bool m_Reaped = false;
  std::optional<int> m_Status;
};

}  // namespace testing_support
