#!/usr/bin/env bash
# Sets up, builds (release preset) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
# Without a screen the window tests run on a virtual display instead of being skipped.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j "$(nproc)"
else
  ctest --preset release -j "$(nproc)"
fi
