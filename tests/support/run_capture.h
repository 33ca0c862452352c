#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"

namespace testing_support {

/// Runs the executable's main path with `options` and returns what it printed; `status` gets
/// the exit status it would have returned.
inline std::string RunAndCapture(const app::Options& options, int& status) {
  std::FILE* out = std::tmpfile();
  status = app::RunApplication(options, out);
  std::rewind(out);
  std::string text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  std::fclose(out);
  return text;
}

/// A fresh folder for one scripted run, with the places its report, trace and profile go.
struct RunFolder {
  explicit RunFolder(const std::string& name)
      : dir(std::filesystem::path(testing::TempDir()) / name),
        report((dir / "r.json").string()),
        trace((dir / "t.jsonl").string()),
        save((dir / "save").string()) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::filesystem::path dir;
  std::string report;
  std::string trace;
  std::string save;
};

}  // namespace testing_support
