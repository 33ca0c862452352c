#!/usr/bin/env bash
# Fails when an include crosses the layering the project is built on:
#   - app -> game -> engine -> libraries, never the other way;
#   - each third-party library's headers only inside the engine folders that wrap it;
#   - inside the engine, base depends on no other engine folder, and the scene objects never on
#     the frame loop that drives them (the loop reaches them through SceneRuntime);
#   - a game subsystem reaches another only through its shared types (`*_types.h` and the few
#     records and base classes the hubs carry), never its managers or components, except the
#     direct manager calls the design names (the scene loader calls the item and pool managers;
#     advert and analytics calls go to their managers).
# Usage: tools/check_layers.sh [SOURCE_ROOT]   (default: the src/ folder beside this script)
set -uo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
if [ ! -d "$src/engine" ] || [ ! -d "$src/game" ]; then
  echo "check_layers: $src is not a source root (no engine/ and game/ folders)" >&2
  exit 2
fi
cd "$src" || exit 2

failures=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

# file -> each quoted or angled include, as "file<TAB>header"
includes() {
  local roots=()
  for root in "$@"; do [ -e "$root" ] && roots+=("$root"); done
  [ ${#roots[@]} -eq 0 ] && return
  find "${roots[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 awk '/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      match($0, /[<"][^>"]+[>"]/); print FILENAME "\t" substr($0, RSTART + 1, RLENGTH - 2) }'
}

# 1. Layers: the engine knows nothing of the game, the game nothing of the app.
while IFS=$'\t' read -r file header; do
  case "$header" in
    game/* | app/*) fail "$file" "the engine includes $header (engine code never includes game or app code)" ;;
  esac
done < <(includes engine)
while IFS=$'\t' read -r file header; do
  case "$header" in
    app/*) fail "$file" "the game includes $header (game code never includes app code)" ;;
  esac
done < <(includes game)

# 2. Third-party headers stay inside the engine folders that wrap them.
library_folders() {
  case "$1" in
    SDL* | SDL2/*) echo "engine/platform engine/input engine/audio" ;;
    GL/* | glad/*) echo "engine/render engine/platform" ;;
    btBullet* | Bullet* | BulletCollision/* | BulletDynamics/* | LinearMath/*) echo "engine/physics" ;;
    Recast* | Detour* | DetourCrowd/*) echo "engine/nav" ;;
    imgui* | backends/imgui*) echo "engine/platform" ;;
    ft2build.h | freetype/*) echo "engine/render engine/ui" ;;
    stb_* | stb/*) echo "engine/render engine/ui engine/platform" ;;
    *) echo "" ;;
  esac
}
while IFS=$'\t' read -r file header; do
  allowed="$(library_folders "$header")"
  [ -z "$allowed" ] && continue
  ok=0
  for folder in $allowed; do
    case "$file" in "$folder"/*) ok=1 ;; esac
  done
  [ "$ok" -eq 1 ] || fail "$file" "includes $header, which belongs inside ${allowed// / or }"
done < <(includes engine game app)

# 3. Inside the engine, base is the floor, and the scene objects sit below the loop.
while IFS=$'\t' read -r file header; do
  case "$header" in engine/base/*) continue ;; engine/*) ;; *) continue ;; esac
  fail "$file" "engine/base includes $header (base depends on no other engine folder)"
done < <(includes engine/base)
while IFS=$'\t' read -r file header; do
  case "$header" in engine/loop/*) ;; *) continue ;; esac
  fail "$file" "engine/scene includes $header (the loop depends on scene, never the other way)"
done < <(includes engine/scene)

# 4. Game subsystems meet through the hubs and shared types.
subsystem_of() {  # game/ui/raid/x.h -> ui/raid, game/items/x.h -> items
  local rest="${1#game/}"
  case "$rest" in
    # The opening screens are the menu interface's first screens and share its widgets, as
    # does the touch layout editor the settings open.
    ui/opening/* | ui/layout/*) echo "ui/menu" ;;
    ui/*) rest="${rest#ui/}"; echo "ui/${rest%%/*}" ;;
    *) echo "${rest%%/*}" ;;
  esac
}
# Records, definitions and base classes that the hubs carry or that every subsystem builds on.
shared_type() {
  case "$1" in
    */*_types.h) return 0 ;;
    game/entities/entity.h | game/entities/entity_component.h | game/entities/enemy_component.h | \
      game/entities/damage_hit_box.h) return 0 ;;
    game/items/item_data_so.h | game/items/weapon_data_so.h | game/items/i_weapon_equipment.h | \
      game/items/item_instance.h | game/items/weapon_instance.h) return 0 ;;
    game/raid/item_pickable.h) return 0 ;;
    game/resources/poolable_object.h | game/resources/game_layers.h) return 0 ;;
    game/save/save_records.h) return 0 ;;
  esac
  return 1
}
# The direct manager calls the design names, the level prefabs that build a subsystem's manager,
# and the raid scene, which assembles the player, its controls (laid out by the raid_controls_*
# files) and the HUD into one level.
named_exception() {
  case "$1 $2" in
    "game/resources/resource_load_manager.cpp game/items/item_manager.h" | \
      "game/resources/placeholder_prefabs.cpp game/items/item_manager.h" | \
      "game/resources/placeholder_prefabs.cpp game/items/definition_loader.h" | \
      "game/resources/placeholder_prefabs.cpp game/entities/battle_command_manager.h" | \
      "game/resources/placeholder_prefabs.cpp game/enemies/level_enemies.h" | \
      "game/resources/game_asset_kinds.cpp game/items/definition_loader.h") return 0 ;;
    # The level's enemy prefabs build the enemy's body; the body finds its sounds and flash by
    # catalogue name, and the mercenary takes its flash from the pools.
    "game/resources/placeholder_prefabs.cpp game/enemies/enemy_factory.h" | \
      "game/enemies/enemy_factory.cpp game/resources/resource_load_manager.h" | \
      "game/enemies/enemy_attack_pattern_mercen.cpp game/resources/pool_manager.h") return 0 ;;
    # The level's gun prefab builds the player's gun, its model and its nodes.
    "game/resources/placeholder_prefabs.cpp game/player/gun_model_builder.h" | \
      "game/resources/placeholder_prefabs.cpp game/player/weapon_projectile.h") return 0 ;;
    # The gunsmith's showcase loads each gun's model by its catalogue name when first shown.
    "game/ui/menu/gun_show_case_main_menu.cpp game/resources/resource_load_manager.h") return 0 ;;

    # The level places its enemies from their pools, found by their catalogue names.
    "game/enemies/level_enemies.cpp game/resources/pool_manager.h" | \
      "game/enemies/level_enemies.cpp game/resources/resource_load_manager.h") return 0 ;;
    # The brain asks the battle manager whether its target is dead, as the design names.
    "game/enemies/enemy_brain.cpp game/entities/battle_command_manager.h") return 0 ;;
    # The menu's storage lists take their cells from the pools, and the store reads the item
    # registry and loads its row asset, as the design names.
    "game/ui/menu/item_grid_bar_main_menu.cpp game/resources/pool_manager.h" | \
      "game/ui/menu/store_bar_content.cpp game/items/item_manager.h" | \
      "game/ui/menu/store_bar_content.cpp game/resources/resource_load_manager.h") return 0 ;;
    # Dropped items are laid out from the pools, as the design names.
    "game/raid/scene_prop_gen_manager.cpp game/resources/pool_manager.h") return 0 ;;
    # The sight pick reads the state of the crack target in sight and starts its crack, as the
    # design names.
    "game/player/sight_pick_handler_player.cpp game/raid/crack_obj_mission.h") return 0 ;;
    # The muzzle takes its impact effects from the pools, found by their catalogue names.
    "game/player/muzzle_handler_player.cpp game/resources/pool_manager.h" | \
      "game/player/muzzle_handler_player.cpp game/resources/resource_load_manager.h") return 0 ;;
    # The player's sounds, casings and reload sounds find their clips and pools by catalogue
    # name, and the gun prefab carries the player's casing and magazine components.
    "game/player/casing_dropper.cpp game/resources/pool_manager.h" | \
      "game/player/casing_dropper.cpp game/resources/resource_load_manager.h" | \
      "game/player/player_presentation.cpp game/resources/audio_clip_reader.h" | \
      "game/player/player_presentation.cpp game/resources/resource_load_manager.h" | \
      "game/player/sfx_handler_player.cpp game/resources/audio_play_unit.h" | \
      "game/player/player_presentation_rig.cpp game/resources/audio_play_unit.h" | \
      "game/resources/placeholder_prefabs.cpp game/player/ammo_casing.h" | \
      "game/resources/placeholder_prefabs.cpp game/player/casing_dropper.h" | \
      "game/resources/placeholder_prefabs.cpp game/player/mag_rest_casing.h") return 0 ;;
    # The backpack screen takes its entries and gun slots from the pools, found by their
    # catalogue names.
    "game/ui/raid/item_scroll.cpp game/resources/pool_manager.h" | \
      "game/ui/raid/gun_tab.cpp game/resources/pool_manager.h" | \
      "game/ui/raid/backpack_widgets.cpp game/resources/resource_load_manager.h") return 0 ;;
    "game/"*" game/services/analytics_manager.h" | "game/"*" game/services/event_id_define.h" | \
      "game/"*" game/services/ads_manager.h") return 0 ;;
    # The raid's pause screen embeds the menu's settings panel, and the raid's screens take the
    # menu's keyboard and gamepad focus, so both interfaces are driven alike.
    "game/ui/raid/pause_canvas.cpp game/ui/menu/setting_panel.h" | \
      "game/ui/raid/raid_screen"*".cpp game/ui/menu/menu_focus_navigator.h") return 0 ;;
    "game/raid/raid_scene."*" game/player/"* | "game/raid/raid_scene."*" game/ui/raid/"* | \
      "game/raid/raid_controls_"*" game/player/"*) return 0 ;;
    # The touch layout editor shows the raid's controls as the raid lays them out and draws
    # them over a still of the raid, keeps them off the raid's pause button, and edits the
    # player's layout the raid reads.
    "game/ui/layout/"*" game/raid/raid_controls_"* | "game/ui/layout/"*" game/ui/raid/pause_button.h" | \
      "game/ui/layout/"*" game/raid/player_controls_layout.h" | \
      "game/ui/layout/"*" game/raid/raid_still.h") return 0 ;;
  esac
  return 1
}
while IFS=$'\t' read -r file header; do
  case "$header" in game/*) ;; *) continue ;; esac
  from="$(subsystem_of "$file")"
  to="$(subsystem_of "$header")"
  [ "$from" = "$to" ] || [ "$to" = core ] && continue
  shared_type "$header" && continue
  named_exception "$file" "$header" && continue
  fail "$file" "includes $header: another subsystem is reached through the hubs or its *_types.h"
done < <(includes game)
# Shared types stay leaves: they may lean on the engine, core and other shared types only.
while IFS=$'\t' read -r file header; do
  case "$header" in game/core/* | engine/* | */*_types.h) continue ;; game/*) ;; *) continue ;; esac
  fail "$file" "a *_types.h header includes $header (shared types include only core, engine and other *_types.h)"
done < <(includes $(find game -name '*_types.h'))

if [ "$failures" -ne 0 ]; then
  echo "check_layers: $failures forbidden include(s)" >&2
  exit 1
fi
echo "check_layers: every include keeps to its layer"
