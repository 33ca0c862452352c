#!/usr/bin/env bash
# Measures start-up: wall time from launching a headless raid to the moment its level has
# finished loading ("exfil: the raid began at frame N"). Headless ticks run back to back, so
# the waits the loading sequence holds in game time cost only their ticks, not real seconds.
# Cold runs get a fresh data folder each (no saves, no navmesh cache); warm runs repeat into the
# folder of a run before them. The page cache is left as it is.
# Usage: tools/startup_time.sh [RUNS] [BUILD_DIR]
set -euo pipefail
runs=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/release}
exfil="$build/src/app/exfil"
[ -x "$exfil" ] || { echo "startup_time: no $exfil; build the release preset first" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the milliseconds until the raid began, for a run with data folder $1.
time_one() {
  local start=$EPOCHREALTIME began="" line
  while IFS= read -r line; do
    if [[ -z $began && $line == "exfil: the raid began at frame"* ]]; then began=$EPOCHREALTIME; fi
  done < <("$exfil" --headless --start-raid --frames 400 --data-dir "$1" 2>/dev/null)
  [ -n "$began" ] || { echo "startup_time: the raid never began" >&2; exit 1; }
  awk -v a="$start" -v b="$began" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

# Median, fastest and slowest of the numbers on standard input.
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %6.1f ms   min %6.1f ms   max %6.1f ms   (%d runs)\n", m, v[1], v[NR], NR }'
}

cold=() warm=()
for ((i = 0; i < runs; i++)); do
  dir="$scratch/run$i"
  cold+=("$(time_one "$dir")")
  warm+=("$(time_one "$dir")")
done
printf 'cold  '; printf '%s\n' "${cold[@]}" | summary
printf 'warm  '; printf '%s\n' "${warm[@]}" | summary
