/*
 * Implements the helpers shared by the fuzz targets. Log silencing and the scratch folder are set
 * up once per process and reused for later inputs, while a broken property ends the process at
 * once.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/log.h"

namespace fuzz {
namespace {

class NullSink final : public engine::ILogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

void QuietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* keep = std::getenv("EXFIL_FUZZ_LOG");
  if (keep != nullptr && keep[0] == '1') return;
  // Static because the log is handed its address and writes through it long after this call
  // returns.
  static NullSink sink;
  engine::Log::SetSink(&sink);
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("exfil_fuzz_" + std::to_string(::getpid()));
    // Process ids get reused, so a folder left by an earlier run may already be here.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void EmptyFolder(const std::filesystem::path& folder) {
  // Errors go here instead of being thrown, so a folder that cannot be listed is passed over.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path GameData() {
  return EXFIL_SOURCE_DATA_DIR;
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
