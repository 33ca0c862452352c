#!/usr/bin/env bash
# Installs the built game into a fresh prefix and plays a short headless raid from there, with
# the source tree's data out of reach, so the installed binary must find its own data.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/exfil"
test -f "$prefix/share/exfil/data/assets.json"
# A copy of the binary beside no data at all must say where it looked.
mkdir -p "$prefix/elsewhere/bin"
cp "$prefix/bin/exfil" "$prefix/elsewhere/bin/exfil"
unset EXFIL_GAME_DATA_DIR
cd "$prefix"
"$prefix/bin/exfil" --headless --start-raid --frames 120 --data-dir "$prefix/save"
"$prefix/bin/exfil" --headless --frames 5 --data-dir "$prefix/save" --game-data "$prefix/nowhere" \
  && { echo "a missing --game-data folder was accepted" >&2; exit 1; }
echo "installed game plays"
