#pragma once

#include <cstdio>
#include <string>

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

}  // namespace testing_support
