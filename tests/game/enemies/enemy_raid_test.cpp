// Headless raids in the shipped level: the small scenario's zombie and mercenary fight the
// standing player, and a crowd of enemies fights on without touching the heap.
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_scenario.h"
#include "game/player/player_entity.h"
#include "support/alloc_counter.h"
#include "support/enemy_raid.h"

namespace {

using BS = game::EnemyBrainState;
using testing_support::EnemyRaid;

// One SomeoneGetHurt message, copied so that it can be examined after the tick that raised it.
struct Blow {
  engine::Handle<engine::Transform> victim;
  game::Damage damage;
};
// Aims at the running test's own list. Record dereferences it unchecked, so it must be set before
// Record is subscribed, and no tick may follow its reset while the subscription still stands.
std::vector<Blow>* g_Blows = nullptr;

// Keeps hits on any victim, so the reader of the list has to pick out the player's.
void Record(engine::Handle<engine::Transform> victim, game::Damage damage) {
  g_Blows->push_back({victim, damage});
}

// Compares the list length before and after each tick to find that tick's hits, then sorts them by
// source node. The player can die here, so the loop may end before its 480 ticks are up.
TEST(EnemyRaidScenario, TheZombieChasesAndStrikesAndTheMercenaryShootsFromRange) {
  EnemyRaid raid({.enemies = 20,
                  .playerFeet = game::EnemyScenario::kPlayerFeet,
                  .playerYaw = game::EnemyScenario::kPlayerYaw,
                  .playerFires = false,
                  .playerUnkillable = false});
  ASSERT_TRUE(raid.ok());
  std::vector<Blow> blows;
  g_Blows = &blows;
  // Declared after raid and blows, so it is destroyed before either of them.
  game::HubSubscriptions hubs;
  hubs.Listen(game::IngameMessageHub::SomeoneGetHurt, &Record);
  const auto playerNode = raid.player()->transform()->handle();
  const auto zombieNode = raid.zombie()->transform()->handle();
  const auto mercenaryNode = raid.mercenary()->transform()->handle();

  bool chased = false;
  // Negative means no zombie blow yet; real health is clamped at zero and can't be mistaken for
  // it.
  float healthBeforeFirstBlow = -1.f;
  int zombieBlows = 0, mercenaryShots = 0;
  // Larger than any distance in the level, so the first shot replaces it. With no shot it would
  // still pass the range check, which is why the shot count is checked too.
  float closestShot = 1e9f;
  for (int t = 0; t < 60 * 8 && !raid.player()->IsDead(); ++t) {
    const float before = raid.player()->Health().Val();
    // Entries from this index on were added by the coming tick.
    const std::size_t seen = blows.size();
    raid.Tick();
    chased = chased || raid.zombie()->CurBrainState() == BS::Chase;
    float dealt = 0.f;  // to the player this tick; its one hit box scales by 1
    bool zombieStruck = false;
    for (std::size_t i = seen; i < blows.size(); ++i) {
      // The two enemies belong to hostile camps and may hit each other; those blows don't touch
      // the player's health.
      if (blows[i].victim != playerNode) continue;
      dealt += blows[i].damage.DamageVal();
      if (blows[i].damage.HitSource() == zombieNode) {
        EXPECT_FLOAT_EQ(blows[i].damage.DamageVal(), raid.zombie()->power);
        zombieStruck = true;
        ++zombieBlows;
      }
      if (blows[i].damage.HitSource() == mercenaryNode) {
        ++mercenaryShots;
        closestShot = std::min(closestShot, glm::distance(raid.mercenary()->transform()->position(),
                                                          raid.player()->transform()->position()));
      }
    }
    // Compares health on the first tick with a zombie blow, against the sum from all sources,
    // because a mercenary shot can land on the same tick.
    if (zombieStruck && healthBeforeFirstBlow < 0.f) {
      healthBeforeFirstBlow = before;
      EXPECT_FLOAT_EQ(raid.player()->Health().Val(), before - dealt)
          << "health falls by the zombie's power (and whatever else hit it this tick)";
    }
  }
  g_Blows = nullptr;
  EXPECT_TRUE(chased) << "the zombie ran at the player it saw";
  EXPECT_GE(zombieBlows, 3) << "it strikes again and again";
  EXPECT_GT(healthBeforeFirstBlow, 0.f);
  EXPECT_GE(mercenaryShots, 2) << "the mercenary hits the player";
  EXPECT_GT(closestShot, 5.f) << "from range, not up close";
}

// 32 enemies in play, most patrolling, some chasing and attacking, while the player fires ten
// shots a second: once settled, no tick touches the heap.
TEST(EnemyRaidScenario, ThirtyTwoEnemiesFightWithoutAllocating) {
  EnemyRaid raid({.enemies = 32});
  ASSERT_TRUE(raid.ok());
  // Warm-up: whatever grows to its working size during the first 300 ticks does so before the
  // counter exists.
  for (int t = 0; t < 300; ++t) raid.Tick();
  testing_support::AllocationCounter counter;
  int fighting = 0;  // enemy-ticks spent chasing or attacking
  for (int t = 0; t < 600; ++t) {
    raid.Tick();
    // Indexed by the numeric value of EnemyBrainState. A std::array keeps its elements inline, so
    // reading the counts adds no allocation of its own.
    const std::array<int, 8> states = raid.StateCounts();
    fighting += states[static_cast<int>(BS::Chase)] + states[static_cast<int>(BS::Attack)];
  }
  // The two checks after this one keep the zero meaningful, since a raid with no shots and no
  // fights could pass it trivially.
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_GE(raid.shotsFired(), 90);
  EXPECT_GT(fighting, 0) << "some of them fight";
}

}  // namespace
