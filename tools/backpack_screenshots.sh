#!/usr/bin/env bash
# Opens the raid's backpack screen with a full backpack (eleven stacks, two guns) in a window
# under a virtual display and saves PNGs: the list with a stack selected, a stack dragged over the drop area, and the drop
# panel.
# Throwaway profile; the saved one is untouched. Usage: tools/backpack_screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-backpack_screenshots}
build=${2:-$root/build/release}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

profile() {
  rm -rf "$scratch/profile"
  mkdir -p "$scratch/profile"
  echo '{"isRookie":false,"isExperiencedGame":true,"coins":300,"reviveCredit":1,"lastDailyAdRewardGetDay":-1}' \
    >"$scratch/profile/PlayerStatsSaveData.json"
  # Pistol in slot 1, MP5 in slot 2.
  local guns='' name
  for name in 0 1 2 3 4; do
    local unlocked=false gear=0
    [ "$name" = 1 ] && unlocked=true gear=1
    [ "$name" = 4 ] && unlocked=true gear=2
    guns+="${guns:+,}{\"weaponName\":$name,\"isUnlock\":$unlocked,\"gearingStats\":$gear,\"perk_ReduceInaccuracy\":false,\"perk_ReduceRecoil\":false,\"perk_EnhanceDamage\":false}"
  done
  echo "{\"weaponInstanceSaveDatalist\":[$guns]}" >"$scratch/profile/WeaponSaveData.json"
  # The largest backpack, filled with every kind the raid can hold.
  echo '{"wareHouseSaveData":{"inventoryType":1,"capacity":4000,"ItemInsSaveDataList":[]},"backpackSaveData":{"inventoryType":0,"capacity":500,"ItemInsSaveDataList":[{"itemName":0,"itemCount":144},{"itemName":4,"itemCount":8},{"itemName":1,"itemCount":45},{"itemName":2,"itemCount":60},{"itemName":3,"itemCount":40},{"itemName":5,"itemCount":1},{"itemName":6,"itemCount":1}]}}' \
    >"$scratch/profile/ItemSaveData.json"
}

# Tab opens the screen once the raid runs; a tap selects the fourth stack (the first syringes);
# for the panel a second tap presses its drop button and Right moves the slider.
open='{"frame":160,"key":"Tab","down":true}
{"frame":162,"key":"Tab","down":false}
{"frame":180,"pointer":0,"phase":"down","x":1010,"y":438}
{"frame":182,"pointer":0,"phase":"up","x":1010,"y":438}'
panel='{"frame":200,"pointer":0,"phase":"down","x":1210,"y":358}
{"frame":202,"pointer":0,"phase":"up","x":1210,"y":358}
{"frame":210,"key":"Right","down":true}
{"frame":211,"key":"Right","down":false}
{"frame":214,"key":"Right","down":true}
{"frame":215,"key":"Right","down":false}'

shoot() {  # NAME FRAMES REPLAY
  profile
  printf '%s\n' "$3" >"$scratch/replay.jsonl"
  local png="$out/backpack_$1_1280x720.png"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/src/app/exfil" --data-dir "$scratch/profile" \
    --start-raid --replay "$scratch/replay.jsonl" --frames "$2" --screenshot "$png" \
    >"$scratch/run.log" 2>&1 ||
    { echo "backpack_screenshots: $1 failed:" >&2; cat "$scratch/run.log" >&2; exit 1; }
  echo "$png"
}

# A finger lifting the rounds at the top of the list and carrying them over the drop area.
drag='{"frame":200,"pointer":1,"phase":"down","x":1010,"y":834}
{"frame":204,"pointer":1,"phase":"move","x":1150,"y":830}
{"frame":210,"pointer":1,"phase":"move","x":1500,"y":700}'

shoot list 220 "$open"
shoot drag 214 "$open
$drag"
shoot drop_panel 240 "$open
$panel"
