#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

/// A scratch folder of this test process's own, handed to everything that asks for a temporary
/// folder (the test framework, the standard library, child processes). Tests keep fixed file
/// names, so runs side by side — this suite's tests in parallel, other checkouts' suites — must
/// never meet in one shared /tmp.
class ScratchFolder {
 public:
  ScratchFolder() {
    namespace fs = std::filesystem;
    const char* outer = std::getenv("TMPDIR");
    const fs::path base = outer != nullptr && *outer != '\0' ? fs::path(outer) : fs::path("/tmp");
    m_Path = base / ("exfil_tests_" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(m_Path, error);
    if (error) {
      m_Path.clear();  // the shared folder it is, then
      return;
    }
    setenv("TEST_TMPDIR", m_Path.c_str(), 1);
    setenv("TMPDIR", m_Path.c_str(), 1);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::filesystem::path m_Path;
};

}  // namespace

int main(int argc, char** argv) {
  ScratchFolder scratch;
  ::testing::InitGoogleTest(&argc, argv);
  // Expected warnings from misuse tests would drown the report; failures still show everything
  // a test captured through LogCapture.
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
