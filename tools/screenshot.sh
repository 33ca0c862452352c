#!/bin/sh
# Runs the windowed game for a number of frames under a virtual display and saves a PNG of
# the last frame. Usage: tools/screenshot.sh [OUT.png] [FRAMES] [BUILD_DIR]
set -eu
out=${1:-screenshot.png}
frames=${2:-120}
build=${3:-build/release}
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/src/app/exfil" --frames "$frames" \
  --screenshot "$out"
