#!/usr/bin/env bash
# The raid's frame figures on a phone-like renderer: Mesa with one rendering thread, 1280x720,
# the bot playing a raid in a real (virtual) window. Prints the median and 99th percentile of the
# frame time (what the player sees, paced to the display) and of the work each frame takes,
# counted from two seconds after the raid starts.
#   tools/frame_budget.sh [FRAMES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-2400}"
seed="${2:-1}"
exe=build/release/src/app/exfil
if [[ ! -x "$exe" ]]; then
  cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$exe" --start-raid --autoplay --window-size 1280x720 --frames "$frames" --seed "$seed" \
  --data-dir "$data" 2>/dev/null | grep -E "in the raid|whole run"
