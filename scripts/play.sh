#!/usr/bin/env bash
# Sets up, builds (release preset) and plays a raid. Extra arguments go to the game and change
# how the raid runs (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target exfil
exec build/release/src/app/exfil "$@"
