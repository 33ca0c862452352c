#!/usr/bin/env bash
# Opens each page of the main menu in a window under a virtual display, at 16:9, 4:3 and 21:9,
# and saves a PNG of each. Each page is made the menu's first in a scratch copy of the game
# data (a replay would letterbox the window to 16:9). Throwaway profiles; the saved one is
# untouched. Usage: tools/menu_screenshots.sh [--english] [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# With --english every run shows the interface in English (its throwaway profile's settings
# choose it) and the pictures' names end in _en.
lang=
if [ "${1:-}" = --english ]; then
  lang=en
  shift
fi
out=${1:-menu_screenshots}
build=${2:-$root/build/release}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/data" "$scratch/data"
suffix=${lang:+_$lang}
# Writes the language into the throwaway profile, when one was asked for.
profile_language() {
  [ -z "$lang" ] && return
  mkdir -p "$scratch/profile"
  printf '{"language":"%s"}' "$lang" >"$scratch/profile/playerSettingSaveData.json"
}
profile_language
pages=(Map ItemStorage GunSmith Setting)
for size in 1280x720 1024x768 2520x1080; do
  for page in "${pages[@]}"; do
    sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"$page\"/" \
      "$scratch/data/scenes/main_menu.json"
    png="$out/menu_${page}_$size$suffix.png"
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
# replay_shot PAGE NAME FRAMES: PAGE after the scripted input of $scratch/NAME.jsonl, on a
# first-run profile.
replay_shot() {
  local png="$out/menu_$1_$2_1280x720$suffix.png"
  rm -rf "$scratch/profile"
  profile_language
  xvfb-run -a -s "-screen 0 2600x1500x24" "$build/src/app/exfil" --game-data "$scratch/data" \
    --data-dir "$scratch/profile" --skip-opening --window-size 1280x720 \
    --replay "$scratch/$2.jsonl" \
    --frames "$3" --screenshot "$png" >"$scratch/run.log" 2>&1 ||
    { echo "menu_screenshots: the $1 $2 failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
}
tap() {  # frame x y
  printf '{"frame":%d,"pointer":0,"phase":"down","x":%d,"y":%d}\n' "$1" "$2" "$3"
  printf '{"frame":%d,"pointer":0,"phase":"up","x":%d,"y":%d}\n' "$(($1 + 1))" "$2" "$3"
}
tap 120 772 673 >"$scratch/popup.jsonl"
{ cat "$scratch/popup.jsonl"; tap 140 1053 462; tap 170 1150 520; } >"$scratch/dialog.jsonl"
for shot in popup:145 dialog:200; do replay_shot ItemStorage "${shot%%:*}" "${shot##*:}"; done
# The gunsmith's showcase: the AKM picked from the list, then turned by a drag across the open
# area; and a coin unlock refused on a first-run profile, which shows the message line. The
# points are the AKM button, the open area and the coin unlock; move them with the layout.
sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"GunSmith\"/" \
  "$scratch/data/scenes/main_menu.json"
drag() {  # frame x y dx steps
  printf '{"frame":%d,"pointer":0,"phase":"down","x":%d,"y":%d}\n' "$1" "$2" "$3"
  for ((i = 1; i <= $5; i++)); do
    printf '{"frame":%d,"pointer":0,"phase":"move","x":%d,"y":%d}\n' "$(($1 + i))" \
      "$(($2 + $4 * i / $5))" "$3"
  done
  printf '{"frame":%d,"pointer":0,"phase":"up","x":%d,"y":%d}\n' "$(($1 + $5 + 1))" \
    "$(($2 + $4))" "$3"
}
tap 60 259 425 >"$scratch/showcase.jsonl"
drag 100 800 465 160 10 >>"$scratch/showcase.jsonl"
{ tap 60 259 425; tap 100 1594 332; } >"$scratch/refused.jsonl"
for shot in showcase:170 refused:130; do replay_shot GunSmith "${shot%%:*}" "${shot##*:}"; done
# The touch layout editor over the menu, on a profile whose layout moved and enlarged the
# reload button and flipped for the left hand; then a raid started on that profile, which
# must show the same layout.
sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"Setting\"/; \
s/\"defaultActiveTab\": \"Setting\",/\"defaultActiveTab\": \"Setting\", \"openLayoutEditor\": true,/" \
  "$scratch/data/scenes/main_menu.json"
layout='{"version":1,"leftHanded":true,"controls":{"ViewPad":{"area":[0,0,0.6,1]},
"MoveStick":{"center":[1660,260],"scale":1,"opacity":1,"area":[0.6,0,1,0.7]},
"FireStick":{"center":[420,330],"scale":1,"opacity":0.6},
"FireButton":{"center":[1720,880],"scale":1,"opacity":1},
"JumpButton":{"center":[120,160],"scale":1,"opacity":1},
"CrouchButton":{"center":[120,330],"scale":1,"opacity":1},
"AimButton":{"center":[140,520],"scale":1,"opacity":1},
"ReloadButton":{"center":[900,420],"scale":1.6,"opacity":0.5},
"BackpackButton":{"center":[120,900],"scale":1,"opacity":1}}}'
for size in 1280x720 1024x768 2520x1080; do
  for shot in editor raid; do
    rm -rf "$scratch/profile"
    profile_language
    mkdir -p "$scratch/profile"
    printf '%s\n' "$layout" >"$scratch/profile/touch_layout.json"
    png="$out/menu_layout_${shot}_$size$suffix.png"
    extra=(--skip-opening)
    [ "$shot" = raid ] && extra=(--start-raid)
    xvfb-run -a -s "-screen 0 2600x1500x24" "$build/src/app/exfil" --game-data "$scratch/data" \
      --data-dir "$scratch/profile" "${extra[@]}" --window-size "$size" --frames 150 \
      --screenshot "$png" >"$scratch/run.log" 2>&1 ||
      { echo "menu_screenshots: the layout $shot at $size failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
    echo "$png"
  done
done
# Each page of the settings panel, opened by a tap on its tab (reference units, bottom-left
# origin; five tabs centred along the panel's top), and the frame-rate counter the 画面 page
# turns on, in the corner at each size. The points follow the panel's layout; move them with it.
sed -i -E "s/\"defaultActiveTab\": \"[A-Za-z]+\"/\"defaultActiveTab\": \"Setting\"/; \
s/\"openLayoutEditor\": true,//" "$scratch/data/scenes/main_menu.json"
for tab in Sensitivity:734 Control:960 Display:1186 Other:1412; do
  tap 100 "${tab##*:}" 756 >"$scratch/${tab%%:*}.jsonl"
  replay_shot Setting "${tab%%:*}" 130
done
for size in 1280x720 1024x768 2520x1080; do
  rm -rf "$scratch/profile"
  mkdir -p "$scratch/profile"
  printf '{"showFrameRate":true%s}' "${lang:+,\"language\":\"$lang\"}" \
    >"$scratch/profile/playerSettingSaveData.json"
  png="$out/menu_frame_rate_$size$suffix.png"
  xvfb-run -a -s "-screen 0 2600x1500x24" "$build/src/app/exfil" --game-data "$scratch/data" \
    --data-dir "$scratch/profile" --skip-opening --window-size "$size" --frames 120 \
    --screenshot "$png" >"$scratch/run.log" 2>&1 ||
    { echo "menu_screenshots: the frame-rate counter at $size failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
done
