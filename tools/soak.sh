#!/usr/bin/env bash
# Plays N seeded raids in a row headless with the bot at the controls, in one process with one
# profile, and prints one summary line last:
#   soak: N raids, E extracted, D died, B invariant breaches, T ticks/s
# Before it, the process's resident size after raid 10 and after the last raid:
#   soak: resident size 412 MiB after raid 10, 415 MiB after raid N (+0.7%)
# From 100 raids on, growth of more than EXFIL_SOAK_MAX_GROWTH per cent (default 5) between the
# two fails the run: memory that creeps with every raid would end a long session on a phone.
# E counts the raids that extracted with a cracked target. Raids that did not extract are
# listed above it, with their seeds, so each can be played again alone (exfil --autoplay --seed S).
# Usage: tools/soak.sh [N] [SEED]   (N defaults to 200, SEED to 1). Builds the release preset;
# EXFIL_SOAK_PRESET=asan plays the AddressSanitizer + UBSan build instead.
# Exit status: the game's (non-zero when an invariant broke), 2 for a bad argument.
set -uo pipefail

raids="${1:-200}"
seed="${2:-1}"
if ! [[ "$raids" =~ ^[1-9][0-9]*$ ]] || ! [[ "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/soak.sh [N] [SEED]   (N a whole number >= 1, SEED >= 0)" >&2
  exit 2
fi

preset="${EXFIL_SOAK_PRESET:-release}"
max_growth="${EXFIL_SOAK_MAX_GROWTH:-5}"
cd "$(dirname "$0")/.." || exit 2
if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target exfil >/dev/null; }; then
  echo "soak: the game did not build" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build/"$preset"/src/app/exfil --headless --raids "$raids" --seed "$seed" --data-dir "$work/data" \
  --report "$work/report.json" >"$work/out.txt" 2>&1
status=$?

grep -E '^exfil: raid [0-9]+ of [0-9]+ ' "$work/out.txt" | grep -v ': extracted, cracked [1-9]' || true
grep -E '^\[error\] autoplay: ' "$work/out.txt" || true
summary="$(grep -E '^exfil: autoplay: [0-9]+ raids' "$work/out.txt" | tail -n 1)"
if [ -z "$summary" ]; then
  tail -n 20 "$work/out.txt"
  echo "soak: the run ended without a summary (exit status $status)"
  exit 1
fi

# Resident size after raid 10 (or the first, for short runs) against the last raid's, from the
# line the game logs after each raid.
first=$(( raids >= 10 ? 10 : 1 ))
resident_after() {
  sed -n "s/.*autoplay: raid $1: resident size \([0-9]*\) KiB.*/\1/p" "$work/out.txt" | tail -n 1
}
rss_first="$(resident_after "$first")"
rss_last="$(resident_after "$raids")"
if [ -n "$rss_first" ] && [ -n "$rss_last" ] && [ "$rss_first" -gt 0 ]; then
  growth=$(awk -v a="$rss_first" -v b="$rss_last" 'BEGIN { printf "%+.1f", (b - a) * 100 / a }')
  echo "soak: resident size $(( rss_first / 1024 )) MiB after raid $first, $(( rss_last / 1024 )) MiB after raid $raids (${growth}%)"
  if [ "$raids" -ge 100 ] && awk -v g="$growth" -v m="$max_growth" 'BEGIN { exit !(g > m) }'; then
    echo "soak: resident size grew by more than ${max_growth}% over the run" >&2
    [ "$status" -eq 0 ] && status=1
  fi
else
  echo "soak: resident size not reported"
fi
echo "soak: ${summary#exfil: autoplay: }"
exit "$status"
