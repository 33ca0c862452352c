#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
    engine::DataFolder::SetFaultInjectorForTesting({});
    std::error_code ignored;
    // A test may have locked a file or the folder itself.
    for (const auto& entry : fs::directory_iterator(m_Path, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::permissions(m_Path, fs::perms::owner_all, ignored);
    engine::DataFolder::SetOverride({});
    fs::remove_all(m_Path, ignored);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const fs::path& Path() const { return m_Path; }
  /// Empties the folder for the next case of a table.
  void Clear() const {
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
  }
  /// The names in the folder that contain `part`, sorted.
  std::vector<std::string> NamesWith(std::string_view part) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Path)) {
      std::string name = entry.path().filename().string();
      if (name.find(part) != std::string::npos) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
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

/// Where a mismatch of the golden file `name` writes what it got: under the build folder, so a
/// failing run never leaves files in the checkout.
inline fs::path GoldenGotPath(std::string_view name) {
  fs::path got = fs::path(EXFIL_TEST_OUTPUT_DIR) / "golden" / name;
  got.replace_extension(".got.json");
  return got;
}

/// Compares `got` with the golden file `name`; on a mismatch writes it to GoldenGotPath(name) so
/// the difference can be reviewed.
inline ::testing::AssertionResult MatchesGolden(std::string_view name, const std::string& got) {
  const fs::path golden = fs::path(EXFIL_TEST_DIR) / "game/save/golden" / name;
  const std::string expected = TempDataFolder::ReadFile(golden);
  if (expected == got) return ::testing::AssertionSuccess();
  const fs::path gotPath = GoldenGotPath(name);
  std::error_code ignored;
  fs::create_directories(gotPath.parent_path(), ignored);
  std::ofstream(gotPath, std::ios::binary) << got;
  return ::testing::AssertionFailure()
         << name << " differs from its golden file; got written to " << gotPath
         << "\nexpected: " << expected << "\n     got: " << got;
}

}  // namespace save_test
