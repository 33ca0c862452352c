#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"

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

/// Plays a headless raid from `replay` for `frames` into `folder` (report, trace, profile), with
/// `extra` options, and loads its report into `report`. False, with the test failed, when the
/// options are refused, the run does not end cleanly or it leaves no report.
inline bool RunScriptedRaid(const RunFolder& folder, const std::filesystem::path& replay,
                            int frames, engine::JsonDocument& report,
                            const std::vector<std::string_view>& extra = {}) {
  const std::string frameCount = std::to_string(frames);
  std::vector<std::string_view> args = {"--headless", "--start-raid", "--replay",
                                        replay.c_str(), "--report", folder.report,
                                        "--trace", folder.trace, "--frames",
                                        frameCount, "--data-dir", folder.save};
  args.insert(args.end(), extra.begin(), extra.end());
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.options) {
    ADD_FAILURE() << parsed.error;
    return false;
  }
  int status = -1;
  const std::string text = RunAndCapture(*parsed.options, status);
  engine::DataFolder::SetOverride({});
  EXPECT_EQ(status, 0) << text;
  if (status != 0) return false;
  if (!report.Load(folder.report, "r.json")) {
    ADD_FAILURE() << "no report";
    return false;
  }
  return true;
}

}  // namespace testing_support
