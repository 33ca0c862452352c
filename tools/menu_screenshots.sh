#!/usr/bin/env bash
# Opens each page of the main menu in a window under a virtual display, at 16:9, 4:3 and 21:9,
# and saves a PNG of each. Each page is made the menu's first in a scratch copy of the game
# data (a replay would letterbox the window to 16:9). Throwaway profiles; the saved one is
# untouched. Usage: tools/menu_screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-menu_screenshots}
build=${2:-$root/build/release}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/data" "$scratch/data"
pages=(Map ItemStorage GunSmith Setting)
for size in 1280x720 1024x768 2520x1080; do
  for page in "${pages[@]}"; do
    sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"$page\"/" \
      "$scratch/data/scenes/main_menu.json"
    png="$out/menu_${page}_$size.png"
    # A screen larger than the window: a window as large as the screen is placed off its edge.
    xvfb-run -a -s "-screen 0 2600x1500x24" "$build/src/app/exfil" --game-data "$scratch/data" \
      --data-dir "$scratch/profile" --window-size "$size" --frames 120 --screenshot "$png" \
      >"$scratch/run.log" 2>&1 ||
      { echo "menu_screenshots: $page at $size failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
    echo "$png"
  done
done
