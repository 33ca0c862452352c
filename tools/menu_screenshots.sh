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
      --data-dir "$scratch/profile" --skip-opening --window-size "$size" --frames 120 \
      --screenshot "$png" \
      >"$scratch/run.log" 2>&1 ||
      { echo "menu_screenshots: $page at $size failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
    echo "$png"
  done
done
# The storage page's pop-ups, opened by scripted taps (reference units, bottom-left origin) on
# a first-run profile: the backpack's first cell, then its "放入仓库" button, then three
# quarters along the count slider. The points follow the page's layout; move them with it.
sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"ItemStorage\"/" \
  "$scratch/data/scenes/main_menu.json"
tap() {  # frame x y
  printf '{"frame":%d,"pointer":0,"phase":"down","x":%d,"y":%d}\n' "$1" "$2" "$3"
  printf '{"frame":%d,"pointer":0,"phase":"up","x":%d,"y":%d}\n' "$(($1 + 1))" "$2" "$3"
}
tap 120 858 675 >"$scratch/popup.jsonl"
{ cat "$scratch/popup.jsonl"; tap 140 1139 464; tap 170 1150 520; } >"$scratch/dialog.jsonl"
for shot in popup:145 dialog:200; do
  name=${shot%%:*}
  png="$out/menu_ItemStorage_${name}_1280x720.png"
  rm -rf "$scratch/profile"
  xvfb-run -a -s "-screen 0 2600x1500x24" "$build/src/app/exfil" --game-data "$scratch/data" \
    --data-dir "$scratch/profile" --skip-opening --window-size 1280x720 \
    --replay "$scratch/$name.jsonl" \
    --frames "${shot##*:}" --screenshot "$png" >"$scratch/run.log" 2>&1 ||
    { echo "menu_screenshots: the storage $name failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
done
