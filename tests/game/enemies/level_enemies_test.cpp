#include "game/enemies/level_enemies.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/enemies/patrol_routine.h"
#include "game/resources/game_layers.h"
#include "support/loaded_level.h"

namespace {

using BS = game::EnemyBrainState;

constexpr std::uint32_t Bit(int layer) {
  return 1u << static_cast<unsigned>(layer);
}

// The shipped level, loaded as a player gets it: every enemy stands where the level puts it,
// taken from its kind's pool, resting as the level says, and fights the other camps.
TEST(LevelEnemies, TheLevelIsPopulatedFromThePools) {
  testing_support::LoadedLevel level(true);
  ASSERT_TRUE(level.ok());
  level.engine().Tick();
  std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  std::map<std::string, int> counts;
  for (game::EnemyEntity* enemy : enemies) {
    SCOPED_TRACE(enemy->gameObject()->name());
    const bool zombie = enemy->EntityCamp() == game::Camp::Zombie;
    ++counts[zombie ? "zombie" : "mercenary"];
    EXPECT_EQ(enemy->transform()->parent(), nullptr) << "an entity is the root of its hierarchy";
    EXPECT_EQ(enemy->gameObject()->scene(), level.scene());
    const bool patrols = enemy->gameObject()->name().starts_with("Zombie_Patrol");
    // The rest state, not the current one: a brain's first look falls on a tick set by its spawn
    // order, so one that sees a hostile from its post may already be chasing it.
    EXPECT_EQ(enemy->RestState(), patrols ? BS::Patrol : BS::Idle);
    const game::PatrolRoutine* route = enemy->CurRoutine().Get();
    EXPECT_EQ(route != nullptr, patrols);
    if (route != nullptr) {
      EXPECT_GE(route->wayPoints.size(), 4u);
    }
    const game::EnemyBrain* brain = game::BrainOf(*enemy);
    ASSERT_NE(brain, nullptr);
    const std::uint32_t own =
        Bit(zombie ? game::GameLayers::kZombie : game::GameLayers::kMercenary);
    const std::uint32_t other =
        Bit(zombie ? game::GameLayers::kMercenary : game::GameLayers::kZombie);
    EXPECT_EQ(brain->HostileLayer(), Bit(game::GameLayers::kPlayer) | other);
    EXPECT_EQ(brain->HostileLayer() & own, 0u);
  }
  EXPECT_EQ(counts["zombie"], 12);
  EXPECT_EQ(counts["mercenary"], 6);
  const auto guard = std::find_if(enemies.begin(), enemies.end(), [](game::EnemyEntity* e) {
    return e->gameObject()->name() == "Mercenary_1";
  });
  ASSERT_NE(guard, enemies.end());
  EXPECT_LT(glm::distance((*guard)->transform()->position(), glm::vec3(28.f, 0.f, 86.f)), 0.5f)
      << "it stands guard where the level puts it";
}

}  // namespace
