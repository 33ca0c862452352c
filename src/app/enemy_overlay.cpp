/*
 * Writes the enemies as aligned columns of name, state, health and last transition reason,
 * collecting them afresh at each call and replacing whatever is absent with a placeholder text.
 */
#include "app/enemy_overlay.h"

#include <string_view>
#include <vector>

#include "engine/base/enum_names.h"
#include "engine/platform/dev_overlay.h"
#include "engine/scene/game_object.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/enemies/enemy_types.h"

namespace app {

void WriteEnemyOverlay(engine::DevOverlayLines& lines) {
  // Kept between frames so drawing the overlay stops allocating once it has seen every enemy.
  static std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  if (enemies.empty()) lines.Add("no enemies");
  for (game::EnemyEntity* enemy : enemies) {
    const std::string_view state =
        engine::NameOf(game::kEnemyBrainStateNames, enemy->CurBrainState(), "?");
    const game::EnemyBrain* brain = game::BrainOf(*enemy);
    // A string_view need not end in a null character, so "%.*s" gets its length explicitly, and
    // that argument must be an int. An enemy without a brain still gets its line.
    lines.Add("%-18s %-7.*s %5.0f  %s%s", enemy->gameObject()->name().c_str(),
              static_cast<int>(state.size()), state.data(), enemy->Health().Val(),
              brain != nullptr ? brain->LastTransitionReason() : "no brain",
              enemy->gameObject()->activeInHierarchy() ? "" : "  (off)");
  }
}

}  // namespace app
