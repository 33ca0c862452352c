#pragma once

#include <cstdio>

#include "app/command_line.h"

namespace app {

/// Runs the game as `options` ask and returns the process exit status. What the run did is
/// summarised on `out`.
int RunApplication(const Options& options, std::FILE* out);

}  // namespace app
