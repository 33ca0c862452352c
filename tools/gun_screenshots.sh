#!/bin/sh
# Takes each of the five guns into a raid under a virtual display and saves what the player
# sees with it idle, aimed and firing, for judging how the guns, arms, flash and ammunition
# display look. Each gun gets a throwaway profile (that gun alone in slot 1, 60 of its rounds)
# in OUT_DIR, so the saved profile is never touched.
# Usage: tools/gun_screenshots.sh [OUT_DIR] [BUILD_DIR]   (writes OUT_DIR/GUN_MODE.png)
set -eu
out=${1:-gun_screenshots}
build=${2:-build/release}
frames=200  # the raid begins near frame 100 and the draw is over well before 200
mkdir -p "$out"
for entry in AKM:0:2 M1911:1:0 FAMAS:2:1 M1A:3:3 MP5:4:0; do
  gun=${entry%%:*}
  rest=${entry#*:}
  weapon=${rest%%:*}  # the gun's number in the weapon records
  ammo=${rest#*:}     # its ammunition item's number
  for mode in idle aim fire; do
    profile="$out/profile_${gun}_$mode"
    rm -rf "$profile"
    mkdir -p "$profile"
    records=""
    for i in 0 1 2 3 4; do
      if [ "$i" = "$weapon" ]; then mine=true; slot=1; else mine=false; slot=0; fi
      records="$records${records:+,}{\"weaponName\":$i,\"isUnlock\":$mine,\"gearingStats\":$slot,\"perk_ReduceInaccuracy\":false,\"perk_ReduceRecoil\":false,\"perk_EnhanceDamage\":false}"
    done
    printf '{"weaponInstanceSaveDatalist":[%s]}' "$records" >"$profile/WeaponSaveData.json"
    printf '{"wareHouseSaveData":{"inventoryType":1,"capacity":4000,"ItemInsSaveDataList":[]},"backpackSaveData":{"inventoryType":0,"capacity":200,"ItemInsSaveDataList":[{"itemName":%s,"itemCount":60}]}}' \
      "$ammo" >"$profile/ItemSaveData.json"
    # A right click enters mouse-look; aiming holds the right button, firing the left one
    # two frames before the picture, so the flash is in it.
    {
      echo '{"frame":110,"mouse":"right","down":true}'
      echo '{"frame":111,"mouse":"right","down":false}'
      case $mode in
        aim) echo '{"frame":150,"mouse":"right","down":true}'
             echo '{"frame":152,"mouse":"right","down":false}' ;;
        fire) echo "{\"frame\":$((frames - 2)),\"mouse\":\"left\",\"down\":true}" ;;
      esac
    } >"$profile/replay.jsonl"
    xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/app/exfil" --start-raid --data-dir "$profile" \
      --frames "$frames" --replay "$profile/replay.jsonl" --screenshot "$out/${gun}_$mode.png" \
      >"$profile/run.log" 2>&1 || { echo "gun_screenshots: $gun $mode failed, see $profile/run.log" >&2; exit 1; }
    echo "$out/${gun}_$mode.png"
  done
done
