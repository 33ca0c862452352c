#!/usr/bin/env bash
# Fuzzes every outside input the game reads (save files, replays, designer data, sounds, the
# navmesh cache, fonts) with libFuzzer under AddressSanitizer + UBSan.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 60)
#   tools/fuzz.sh --replay [TARGET...]    run every kept input once; fails on any crash
#
# Targets are tests/fuzz/<target>_fuzz.cpp; each starts from its seed corpus tests/fuzz/<target>/
# (shipped data, golden files and inputs that once crashed, kept as regression cases) and its
# dictionary tests/fuzz/dictionaries/<target>.dict. What the fuzzer learns stays in
# build/fuzz/corpus/<target>/ for the next run; crashes go to build/fuzz/crashes/<target>/. To
# keep a crash as a regression case, fix it and copy the input into tests/fuzz/<target>/.
# EXFIL_FUZZ_JOBS (default 3) targets run side by side. One line per target:
#   fuzz: replay: 1234567 runs in 60 s (20576/s), 812 edges, 0 crashes
# then "fuzz: N targets, R runs, C crashes" last. Exit status 1 when anything crashed.
set -uo pipefail

cd "$(dirname "$0")/.." || exit 2
mode=fuzz
seconds=60
if [ "${1:-}" = "--replay" ]; then
  mode=replay
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
if [ "$mode" = fuzz ] && [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS >= 1] [TARGET...] | --replay [TARGET...]" >&2
  exit 2
fi
jobs="${EXFIL_FUZZ_JOBS:-3}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" >/dev/null; }; then
  echo "fuzz: the fuzz targets did not build (cmake --build --preset fuzz says why)" >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    targets+=("$name")
  done
fi
for t in "${targets[@]}"; do
  if [ ! -x "build/fuzz/tests/fuzz/fuzz_$t" ]; then
    echo "fuzz: no target named $t" >&2
    exit 2
  fi
done

# Save targets write files; a memory-backed folder spares the disk their syncs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
logs="build/fuzz/logs"
mkdir -p "$logs"

run_one() {
  local t="$1" bin="build/fuzz/tests/fuzz/fuzz_$1" seeds="tests/fuzz/$1"
  local log="$logs/$t.log" dict=() status
  if [ "$mode" = replay ]; then
    local inputs=("$seeds"/*)
    "$bin" -runs=1 "${inputs[@]}" >"$log" 2>&1
    status=$?
    if [ $status -eq 0 ]; then
      echo "fuzz: $t: ${#inputs[@]} kept inputs replayed, 0 crashes"
    else
      echo "fuzz: $t: a kept input crashes (see $log):"
      grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz: property|Running: )' "$log" | tail -n 4
    fi
    return 0
  fi
  local corpus="build/fuzz/corpus/$t" crashes="build/fuzz/crashes/$t/"
  mkdir -p "$corpus" "$crashes"
  [ -f "tests/fuzz/dictionaries/$t.dict" ] && dict=(-dict="tests/fuzz/dictionaries/$t.dict")
  "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$crashes" "${dict[@]}" "$corpus" "$seeds" \
    >"$log" 2>&1
  status=$?
  local runs edges time rate
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  time="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)"
  edges="$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)"
  runs="${runs:-0}"; time="${time:-$seconds}"; edges="${edges:-0}"
  rate=$(( runs / (time > 0 ? time : 1) ))
  if [ $status -eq 0 ]; then
    echo "fuzz: $t: $runs runs in $time s ($rate/s), $edges edges, 0 crashes"
  else
    echo "fuzz: $t: $runs runs, crashed (input in $crashes, log $log):"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz: property)' "$log" | tail -n 3
  fi
}
export -f run_one
export mode seconds logs

results="$(printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {})"
echo "$results"
crashed=$(grep -cE 'crash(ed|es \(see)|a kept input crashes' <<<"$results")
if [ "$mode" = replay ]; then
  echo "fuzz: replayed the kept inputs of ${#targets[@]} targets, $crashed crashing"
else
  total=$(grep -oE ': [0-9]+ runs' <<<"$results" | awk '{ s += $2 } END { print s + 0 }')
  echo "fuzz: ${#targets[@]} targets, $total runs, $crashed crashing"
fi
[ "$crashed" -eq 0 ]
