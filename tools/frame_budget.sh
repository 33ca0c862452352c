#!/usr/bin/env bash
# The raid's frame figures on a phone-like renderer: Mesa with one rendering thread, 1280x720,
# the bot playing a raid in a real (virtual) window. Prints the median and 99th percentile of the
# frame time (what the player sees, paced to the display) and of the work each frame takes,
# counted from two seconds after the raid starts, for each run and as the median of the runs: a
# shared machine makes single runs noisy.
#   tools/frame_budget.sh [FRAMES] [SEED] [-- EXFIL_OPTIONS...]
# Environment: RUNS (default 3); THREADS (Mesa's rendering threads, default 1, "all" for the
# driver's own choice). Options after -- go to the game, e.g. -- --gles --render-scale 0.75.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=2400
seed=1
if [[ $# -gt 0 && "$1" != "--" ]]; then frames="$1"; shift; fi
if [[ $# -gt 0 && "$1" != "--" ]]; then seed="$1"; shift; fi
if [[ $# -gt 0 && "$1" == "--" ]]; then shift; fi
runs="${RUNS:-3}"
threads="${THREADS:-1}"
exe=build/release/src/app/exfil
if [[ ! -x "$exe" ]]; then
  cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mesa=()
[[ "$threads" != all ]] && mesa=("LP_NUM_THREADS=$threads")
figures=()
for ((run = 1; run <= runs; ++run)); do
  rm -rf "${data:?}"/*
  line=$(env "${mesa[@]}" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --start-raid --autoplay --window-size 1280x720 --frames "$frames" --seed "$seed" \
    --data-dir "$data" "$@" 2>/dev/null | grep -E "in the raid|whole run" || true)
  if [[ -z "$line" ]]; then
    echo "frame_budget: run $run reported no frame figures" >&2
    exit 1
  fi
  echo "run $run: ${line#exfil: }"
  # frame median, frame p99, work median, work p99
  figures+=("$(sed -E 's/.*frame time median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms; work median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms.*/\1 \2 \3 \4/' <<<"$line")")
done
median_of() {
  printf '%s\n' "${figures[@]}" | awk -v c="$1" '{print $c}' | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
echo "median of $runs runs (Mesa threads: $threads): frame time median $(median_of 1) ms," \
  "99th percentile $(median_of 2) ms; work median $(median_of 3) ms, 99th percentile" \
  "$(median_of 4) ms"
