#!/bin/sh
# Plays the raid in a window under a virtual display for a number of frames and saves a PNG of
# the last frame, as a player would see it. Usage: tools/screenshot.sh [OUT.png] [FRAMES] [BUILD_DIR]
set -eu
out=${1:-screenshot.png}
frames=${2:-240}
build=${3:-build/release}
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/src/app/exfil" --start-raid --frames "$frames" \
  --screenshot "$out"
