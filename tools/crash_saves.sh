#!/usr/bin/env bash
# Kills a process that keeps changing the player's profile, N times, with SIGKILL: half at
# random moments, half inside the crash-safe write itself (before it, with half a temporary
# file written, and after each of its steps). After every kill the game is started on the
# folder: every save file must parse whole, none may be torn, and each must hold the last
# committed profile or the one whose write was cut short, never an older one and never a new
# profile. Then two runs on a small memory-backed folder (needs root to mount it): one filled
# to the last byte and one made read-only, in which the game must keep running and lose nothing.
#
# Usage: tools/crash_saves.sh [N] [SEED]   (N defaults to 100, SEED to 1). Builds the release
# preset unless EXFIL_SAVE_CHURN names the child program. Prints, last:
#   crash_saves: N kills, 0 torn, 0 lost
# Exit status 1 when anything was torn or lost (the folders are kept under build/crash_saves/),
# 2 for a bad argument.
set -uo pipefail

kills="${1:-100}"
seed="${2:-1}"
if ! [[ "$kills" =~ ^[1-9][0-9]*$ ]] || ! [[ "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/crash_saves.sh [N] [SEED]   (N a whole number >= 1, SEED >= 0)" >&2
  exit 2
fi
cd "$(dirname "$0")/.." || exit 2
churn="${EXFIL_SAVE_CHURN:-}"
if [ -z "$churn" ]; then
  if ! { cmake --preset release >/dev/null &&
         cmake --build --preset release --target exfil_save_churn >/dev/null; }; then
    echo "crash_saves: the child program did not build" >&2
    exit 1
  fi
  churn=build/release/tests/exfil_save_churn
fi

work="$(mktemp -d)"
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null && rmdir "$mounted"
  rm -rf "$work"
}
trap cleanup EXIT
failures="build/crash_saves"
torn=0
lost=0
RANDOM=$seed

# Checks `dir` against `journal`; counts and keeps what broke, labelled `what`.
check() {
  local dir="$1" journal="$2" what="$3" out status
  out="$("$churn" check "$dir" "$journal")"
  status=$?
  if [ $status -ne 0 ]; then
    echo "crash_saves: after $what:"
    sed 's/^/  /' <<<"$out"
    (( status & 1 )) && torn=$((torn + 1))
    (( status & 2 )) && lost=$((lost + 1))
    (( status > 3 )) && lost=$((lost + 1))
    local keep="$failures/$(echo "$what" | tr -c 'A-Za-z0-9\n' '_')"
    mkdir -p "$keep" && cp -a "$dir" "$journal" "$keep/" 2>/dev/null
    return 1
  fi
  return 0
}

dir="$work/data"
journal="$work/journal"
mkdir -p "$dir"
inside=0
for ((i = 1; i <= kills; i++)); do
  run_seed=$((seed * 100003 + i))
  if (( i % 2 == 0 )); then
    # Inside the write sequence: the child stops itself at one step of one of its writes.
    write=$((RANDOM % 30 + 1))
    step=$((RANDOM % 6))
    # In a quiet subshell, so the shell does not announce every kill.
    status=$( { "$churn" play "$dir" "$journal" "$run_seed" 1000000 "$write" "$step" \
                  >/dev/null 2>&1; echo $?; } 2>/dev/null )
    inside=$((inside + 1))
    what="kill $i (write $write, step $step)"
  else
    "$churn" play "$dir" "$journal" "$run_seed" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    what="kill $i (at a random moment)"
  fi
  if [ $status -ne 137 ]; then
    echo "crash_saves: $what: the child ended with status $status instead of being killed"
    lost=$((lost + 1))
  fi
  check "$dir" "$journal" "$what"
done
echo "crash_saves: $kills kills ($inside inside the write sequence, $((kills - inside)) at random moments)"

# A small memory-backed folder for the full and read-only runs; false when it cannot be made.
mount_small() {
  mounted="$(mktemp -d)"
  if ! mount -t tmpfs -o size=256k tmpfs "$mounted" 2>/dev/null; then
    rmdir "$mounted"
    mounted=""
    return 1
  fi
}
unmount_small() {
  umount "$mounted" && rmdir "$mounted"
  mounted=""
}

# Plays `frames` frames on `dir`; the game must keep running whatever its writes meet.
keeps_running() {
  local dir="$1" journal="$2" frames="$3" what="$4" out
  if ! out="$("$churn" play "$dir" "$journal" "$((seed + frames))" "$frames" 2>&1)"; then
    echo "crash_saves: $what: the game stopped: $out"
    lost=$((lost + 1))
    return 1
  fi
  echo "$out"
}

if mount_small; then
  small="$mounted/data"
  mkdir -p "$small"
  keeps_running "$small" "$work/full.journal" 120 "setting up the full disk" >/dev/null
  check "$small" "$work/full.journal" "setting up the full disk"
  dd if=/dev/zero of="$mounted/filler" bs=4k >/dev/null 2>&1
  dd if=/dev/zero of="$mounted/filler-tail" bs=1 >/dev/null 2>&1
  out="$(keeps_running "$small" "$work/full.journal" 300 "the full disk")"
  check "$small" "$work/full.journal" "the full disk" &&
    [[ "$out" == *"writes failed"* ]] &&
    echo "crash_saves: full disk: every write refused, nothing lost, the game kept running"
  rm -f "$mounted/filler" "$mounted/filler-tail"
  keeps_running "$small" "$work/full.journal" 60 "the disk with room again" >/dev/null
  check "$small" "$work/full.journal" "the disk with room again"
  unmount_small

  mount_small
  small="$mounted/data"
  mkdir -p "$small"
  keeps_running "$small" "$work/ro.journal" 120 "setting up the read-only folder" >/dev/null
  check "$small" "$work/ro.journal" "setting up the read-only folder"
  mount -o remount,ro "$mounted"
  out="$(keeps_running "$small" "$work/ro.journal" 300 "the read-only folder")"
  check "$small" "$work/ro.journal" "the read-only folder" &&
    [[ "$out" == *"writes failed"* ]] &&
    echo "crash_saves: read-only folder: every write refused, nothing lost, the game kept running"
  mount -o remount,rw "$mounted"
  unmount_small
else
  echo "crash_saves: full-disk and read-only runs skipped (mounting a tmpfs needs root)"
fi

echo "crash_saves: $kills kills, $torn torn, $lost lost"
[ "$torn" -eq 0 ] && [ "$lost" -eq 0 ]
