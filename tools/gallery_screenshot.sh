#!/bin/sh
# Opens the interface gallery under a virtual 1280x720 display, runs it for a number of frames
# and saves a PNG of the last one; the run prints the frame time median and 99th percentile.
# Usage: tools/gallery_screenshot.sh [OUT.png] [FRAMES] [BUILD_DIR]
set -eu
out=${1:-gallery.png}
frames=${2:-120}
build=${3:-build/release}
exec xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/exfil" --gallery --frames "$frames" \
  --screenshot "$out"
