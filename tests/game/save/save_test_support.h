#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "game/save/json_save_utils.h"

namespace save_test {

namespace fs = std::filesystem;

/// A fresh data folder per test, installed as the data folder and removed afterwards.
class TempDataFolder {
 public:
  TempDataFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Path =
        fs::path(::testing::TempDir()) / (std::string("exfil_save_") + info->test_suite_name() +
                                          "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
    engine::DataFolder::SetOverride(m_Path);
  }
  ~TempDataFolder() {
    game::JsonSaveUtils::SetWriteFunctionForTesting({});
    engine::DataFolder::SetOverride({});
    std::error_code ignored;
    fs::remove_all(m_Path, ignored);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const fs::path& Path() const { return m_Path; }
  bool Has(std::string_view name) const { return fs::exists(m_Path / name); }
  std::string Read(std::string_view name) const { return ReadFile(m_Path / name); }
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream out(m_Path / name, std::ios::binary | std::ios::trunc);
    out << text;
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path m_Path;
};

/// Compares `got` with the golden file `name`; on a mismatch writes `name` with ".got.json"
/// beside it so the difference can be reviewed.
inline ::testing::AssertionResult MatchesGolden(std::string_view name, const std::string& got) {
  const fs::path golden = fs::path(EXFIL_TEST_DIR) / "game/save/golden" / name;
  const std::string expected = TempDataFolder::ReadFile(golden);
  if (expected == got) return ::testing::AssertionSuccess();
  fs::path gotPath = golden;
  gotPath.replace_extension(".got.json");
  std::ofstream(gotPath, std::ios::binary) << got;
  return ::testing::AssertionFailure()
         << name << " differs from its golden file; got written to " << gotPath
         << "\nexpected: " << expected << "\n     got: " << got;
}

}  // namespace save_test
