#include "game/enemies/enemy_attack_pattern_zombie.h"

#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "enemy_scene.h"
#include "engine/physics/collider.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_brain.h"
#include "game/player/player_factory.h"

namespace {

using game::EnemyBrainState;

/// The blows and sounds raised while a test runs.
class ZombieBlowTest : public enemy_test::EnemyScene {
 protected:
  ZombieBlowTest() {
    hubs.Listen(game::IngameMessageHub::SomeoneGetHurt, {this, &ZombieBlowTest::OnHurt});
    hubs.Listen(game::AudioMessageHub::PlayInsAudioAtPos, {this, &ZombieBlowTest::OnSound});
  }
  void OnHurt(engine::Handle<engine::Transform> victim, game::Damage damage) {
    victims.push_back(victim);
    powers.push_back(damage.DamageVal());
  }
  void OnSound(game::AudioClipConfig, glm::vec3 at) { sounds.push_back(at); }

  /// A zombie at `feet` turned `yaw` degrees, born and thinking, whose blow the test triggers.
  game::EnemyEntity* Zombie(const glm::vec3& feet, float yaw) {
    game::EnemyEntity* zombie = SpawnEnemy("zombie", feet, yaw);
    Tick();
    return zombie;
  }
  static void Strike(game::EnemyEntity* zombie) { zombie->Attacking().Invoke(); }

  game::HubSubscriptions hubs;
  std::vector<engine::Handle<engine::Transform>> victims;
  std::vector<float> powers;
  std::vector<glm::vec3> sounds;
};

TEST_F(ZombieBlowTest, AZombieThatSeesThePlayerStrikesAtItsRateAndEachBlowCostsItsPower) {
  Spawn();
  game::EnemyEntity* zombie = Zombie({0.f, 0.f, 1.2f}, 180.f);  // facing the player, in reach
  int hitEvents = 0;
  struct Counter {
    int* n;
    void Hit() { ++*n; }
  } counter{&hitEvents};
  zombie->Attacking().AddListener({&counter, &Counter::Hit});
  const float healthBefore = player->Health().Val();

  TickSeconds(4.f);  // shorter than the player's wait before healing
  EXPECT_EQ(zombie->CurBrainState(), EnemyBrainState::Attack);
  // Seen within the first look (0.3 s), one blow 0.585 s into each 1.17 s cycle.
  EXPECT_GE(hitEvents, 3);
  EXPECT_LE(hitEvents, 4);
  EXPECT_EQ(static_cast<int>(victims.size()), hitEvents) << "one blow per hit event";
  for (const auto& victim : victims) EXPECT_EQ(victim, player->transform()->handle());
  EXPECT_FLOAT_EQ(player->Health().Val(), healthBefore - 12.f * static_cast<float>(hitEvents));
  EXPECT_EQ(sounds.size(), victims.size());
  zombie->Attacking().RemoveListener({&counter, &Counter::Hit});
}

TEST_F(ZombieBlowTest, TheBoxIsWorldAlignedAndShiftedAlongTheFacing) {
  Spawn(player_test::ShippedTuning(), {1.2f, 0.f, 0.f});
  struct Case {
    float yaw;  // degrees; the player stands 1.2 m along +X
    bool hits;
  };
  const Case kCases[] = {{90.f, true}, {-90.f, false}, {0.f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.yaw);
    game::EnemyEntity* zombie = Zombie({0.f, 0.f, 0.f}, c.yaw);
    victims.clear();
    sounds.clear();
    auto* pattern = zombie->GetComponent<game::EnemyAttackPattern_Zombie>();
    const glm::vec3 center = pattern->AtkCenter();
    Strike(zombie);
    EXPECT_EQ(victims.size(), c.hits ? 1u : 0u);
    // A miss is silent; a blow is heard where it lands.
    ASSERT_EQ(sounds.size(), victims.size());
    if (c.hits) {
      EXPECT_LT(glm::distance(sounds[0], center), 1e-4f);
    }
    zombie->gameObject()->SetActive(false);
  }
}

TEST_F(ZombieBlowTest, OnlyTheFirstColliderCountsEvenWhenALaterOneIsAHitBox) {
  // A bare collider on the player's layer, made first so it sorts first; a hit box after it.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->SetLayer(game::GameLayers::kPlayer);
  bare->transform()->SetPosition({0.f, 1.f, 1.f});
  bare->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  Spawn(player_test::ShippedTuning(), {0.f, 0.f, 1.2f});
  game::EnemyEntity* zombie = Zombie({0.f, 0.f, 0.f}, 0.f);
  Strike(zombie);
  EXPECT_TRUE(victims.empty());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(ZombieBlowTest, TheBlowReachesAPlayerKeptUnderAFolder) {
  // The top of the player's hierarchy is the folder, which no one registered.
  engine::GameObject* folder = engine::GameObject::Create("Actors");
  player = game::BuildPlayer(player_test::ShippedTuning(), {0.f, 0.f, 1.2f}, folder->transform());
  Tick(10);
  const float healthBefore = player->Health().Val();
  Strike(Zombie({0.f, 0.f, 0.f}, 0.f));
  ASSERT_EQ(victims.size(), 1u);
  EXPECT_EQ(victims[0], player->transform()->handle());
  EXPECT_FLOAT_EQ(player->Health().Val(), healthBefore - 12.f);
}

}  // namespace
