#!/usr/bin/env bash
# Pictures the raid's death screen (the player falls to the enemies of --enemy-scenario), the
# pause screen and the exit question over it, in a window under a virtual display, as PNGs. The
# death screen also at 4:3 and 21:9. Throwaway profiles; the saved one is untouched.
# Usage: tools/raid_screen_screenshots.sh [--english] [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# With --english every run shows the interface in English (its throwaway profile's settings
# choose it) and the pictures' names end in _en.
lang=
if [ "${1:-}" = --english ]; then
  lang=en
  shift
fi
out=${1:-raid_screen_screenshots}
build=${2:-$root/build/release}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
suffix=${lang:+_$lang}
# Writes the language into the throwaway profile, when one was asked for.
profile_language() {
  [ -z "$lang" ] && return
  mkdir -p "$scratch/profile"
  printf '{"language":"%s"}' "$lang" >"$scratch/profile/playerSettingSaveData.json"
}

# Escape pauses once the raid runs; a tap on the pause screen's leave button asks first.
pause='{"frame":300,"key":"Escape","down":true}
{"frame":302,"key":"Escape","down":false}'
leave='{"frame":360,"pointer":0,"phase":"down","x":1180,"y":165}
{"frame":362,"pointer":0,"phase":"up","x":1180,"y":165}'

shoot() {  # NAME SIZE FRAMES [REPLAY | --enemy-scenario]
  rm -rf "$scratch/profile"
  profile_language
  local png="$out/raid_$1_$2$suffix.png" extra=()
  if [ "$4" = --enemy-scenario ]; then
    extra=(--enemy-scenario)
  else
    printf '%s\n' "$4" >"$scratch/replay.jsonl"
    extra=(--replay "$scratch/replay.jsonl")
  fi
  xvfb-run -a -s "-screen 0 ${2}x24" "$build/src/app/exfil" --data-dir "$scratch/profile" \
    --window-size "$2" --start-raid "${extra[@]}" --frames "$3" --screenshot "$png" \
    >"$scratch/run.log" 2>&1 ||
    { echo "raid_screen_screenshots: $1 failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
}

# The player falls near frame 450; the screen's entrance takes 1.5 s.
for size in 1280x720 1024x768 1680x720; do shoot death "$size" 600 --enemy-scenario; done
shoot pause 1280x720 400 "$pause"
shoot exit_question 1280x720 420 "$pause
$leave"
