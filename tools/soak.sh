#!/usr/bin/env bash
# Plays N seeded raids in a row headless with the bot at the controls, in one process with one
# profile, and prints one summary line last:
#   soak: N raids, E extracted, D died, B invariant breaches, T ticks/s
# E counts the raids that extracted with a cracked target. Raids that did not extract are
# listed above it, with their seeds, so each can be played again alone (exfil --autoplay --seed S).
# Usage: tools/soak.sh [N] [SEED]   (N defaults to 200, SEED to 1). Builds the release preset.
# Exit status: the game's (non-zero when an invariant broke), 2 for a bad argument.
set -uo pipefail

raids="${1:-200}"
seed="${2:-1}"
if ! [[ "$raids" =~ ^[1-9][0-9]*$ ]] || ! [[ "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/soak.sh [N] [SEED]   (N a whole number >= 1, SEED >= 0)" >&2
  exit 2
fi

cd "$(dirname "$0")/.." || exit 2
if ! { cmake --preset release >/dev/null && cmake --build --preset release --target exfil >/dev/null; }; then
  echo "soak: the game did not build" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build/release/src/app/exfil --headless --raids "$raids" --seed "$seed" --data-dir "$work/data" \
  --report "$work/report.json" >"$work/out.txt" 2>&1
status=$?

grep -E '^exfil: raid [0-9]+ of [0-9]+ ' "$work/out.txt" | grep -v ': extracted, cracked [1-9]' || true
grep -E '^\[error\] autoplay: ' "$work/out.txt" || true
summary="$(grep -E '^exfil: autoplay: ' "$work/out.txt" | tail -n 1)"
if [ -z "$summary" ]; then
  tail -n 20 "$work/out.txt"
  echo "soak: the run ended without a summary (exit status $status)"
  exit 1
fi
echo "soak: ${summary#exfil: autoplay: }"
exit "$status"
