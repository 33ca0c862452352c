#!/usr/bin/env bash
# Plays the start-up in a window under a virtual display, as a newcomer taps through it
# (data/replays/opening_to_raid.jsonl: the video, its skip button, the title, the map), and
# saves a PNG of each screen on the way: the opening video with its skip button, the title,
# the loading screen, the menu and the raid; then the title with its login button, from a
# scratch copy of the game data that logs in with the platform account; then the menu's daily
# reward button and, 3 s later, its panel, for a profile that has finished a raid (played
# headless by the bot first). Throwaway profiles; the saved one is untouched.
# Usage: tools/opening_screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-opening_screenshots}
build=${2:-$root/build/release}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shoot() {  # NAME FRAMES [extra options...]
  local name=$1 frames=$2
  shift 2
  local png="$out/$name.png"
  xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/exfil" --data-dir "$scratch/$name" \
    --replay "$root/data/replays/opening_to_raid.jsonl" --frames "$frames" --screenshot "$png" \
    "$@" >"$scratch/run.log" 2>&1 ||
    { echo "opening_screenshots: $name failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
}

shoot opening 90
shoot title 320
shoot loading 430
shoot menu 640
shoot raid 1000

cp -r "$root/data" "$scratch/data"
sed -i -E 's/"useAnonymously": true/"useAnonymously": false/' "$scratch/data/deployment.json"
shoot title_login 320 --game-data "$scratch/data"

"$build/src/app/exfil" --headless --autoplay --data-dir "$scratch/veteran" >"$scratch/run.log" 2>&1 ||
  { echo "opening_screenshots: the bot's raid failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
for shot in daily_reward_button:170 daily_reward_panel:300; do
  name=${shot%%:*}
  rm -rf "$scratch/$name"
  cp -r "$scratch/veteran" "$scratch/$name"
  png="$out/$name.png"
  xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/exfil" --data-dir "$scratch/$name" \
    --skip-opening --frames "${shot##*:}" --screenshot "$png" >"$scratch/run.log" 2>&1 ||
    { echo "opening_screenshots: $name failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
done
