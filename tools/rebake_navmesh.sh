#!/usr/bin/env bash
# Rebakes the navmesh shipped in data/navmesh/ after the level's geometry changed: runs a
# headless raid with the shipped files set aside, so the game bakes the level and caches it in
# a scratch data folder, then ships that file in place of the old ones. A test fails until
# this has been run for the current level.
# Usage: tools/rebake_navmesh.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
exfil="$build/src/app/exfil"
shipped="$root/data/navmesh"
[ -x "$exfil" ] || { echo "rebake_navmesh: no $exfil; build the release preset first" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'if [ -d "$scratch/old" ]; then mv "$scratch"/old/*.bin "$shipped"/ 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
mkdir -p "$shipped" "$scratch/old" "$scratch/data"
mv "$shipped"/navmesh-*.bin "$scratch/old/" 2>/dev/null || true

# Long enough for the menu and the level transitions to finish.
"$exfil" --headless --start-raid --frames 400 --game-data "$root/data" --data-dir "$scratch/data" >"$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log" >&2; echo "rebake_navmesh: the raid did not run" >&2; exit 1; }
baked=("$scratch"/data/navmesh-*.bin)
if [ ! -f "${baked[0]}" ] || [ "${#baked[@]}" -ne 1 ]; then
  cat "$scratch/run.log" >&2
  echo "rebake_navmesh: expected one baked navmesh, found ${#baked[@]}" >&2
  exit 1
fi
cp "${baked[0]}" "$shipped/"
rm -rf "$scratch/old"
echo "rebake_navmesh: shipped $(basename "${baked[0]}") ($(stat -c %s "${baked[0]}") bytes)"
