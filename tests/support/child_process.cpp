/*
 * Starts a program with fork and execve, sends its output to a file and follows it by polling
 * waitpid. Reap is where an ending is recorded: it fills m_Status and sets m_Reaped, after which
 * the pid is neither signalled nor waited for again, since the system may give it to another
 * process.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace testing_support {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);

}  // namespace

std::filesystem::path ExfilExecutable() {
  return EXFIL_EXECUTABLE;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                           const std::filesystem::path& outputFile)
    : m_Output(outputFile) {
  // Everything the child needs is built before fork: the test process may have threads, so the
  // child calls nothing but dup2 and exec.
  std::vector<EnvChange> changes = {
      {"LSAN_OPTIONS", "suppressions=" EXFIL_TEST_DIR "/support/lsan_system_libraries.supp"}};
  changes.insert(changes.end(), env.begin(), env.end());
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    bool changed = false;
    // The "=" keeps the match to whole names: a change to DISPLAY leaves DISPLAY_X=1 alone.
    for (const auto& change : changes) changed = changed || text.starts_with(change.first + "=");
    if (!changed) environment.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  std::vector<char*> argv;
  // execve wants non-const pointers. They borrow from args, so no copy is needed, and args[0] must
  // be a path because execve does not search PATH.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Both streams share this one open file and its offset, so output and errors follow each other
  // instead of overwriting.
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // m_Pid stays -1, which started() reports as false.
  if (out < 0) return;
  m_Pid = ::fork();
  if (m_Pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
}

ChildProcess::~ChildProcess() {
  if (m_Pid > 0 && !m_Reaped) {
    ::kill(m_Pid, SIGKILL);
    ::waitpid(m_Pid, nullptr, 0);
  }
}

void ChildProcess::Signal(int signal) {
  if (m_Pid > 0 && !m_Reaped) ::kill(m_Pid, signal);
}

bool ChildProcess::Reap(int options) {
  int status = 0;
  if (::waitpid(m_Pid, &status, options) != m_Pid) return false;
  m_Reaped = true;
  // Exit code 3 gives 3, death by SIGKILL gives -9, and a failed execve shows as 127.
  m_Status = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  return true;
}

bool ChildProcess::WaitUntil(const std::function<bool()>& ready, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    // Asks once more after the end, as the child may have met the condition between the last check
    // and its exit.
    if (m_Pid <= 0 || m_Reaped || Reap(WNOHANG)) return ready();
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

std::optional<int> ChildProcess::Wait(double seconds) {
  if (m_Pid <= 0 || m_Reaped) return m_Status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Reap(WNOHANG)) return m_Status;
    std::this_thread::sleep_for(kPoll);
  }
  ::kill(m_Pid, SIGKILL);
  // Blocks until the killed child is collected. The status is stored, so a later Wait returns it
  // although this call returns nullopt.
  Reap(0);
  return std::nullopt;
}

std::string ChildProcess::Output() const {
  std::ifstream in(m_Output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
