#include "app/run_report.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_brain_fixture.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_entity.h"
#include "game/player/player_scene.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/game_sequence_manager.h"
#include "support/log_capture.h"

namespace {

using ReportOfAPlayer = player_test::PlayerScene;

// A bare `nan` once made the whole report unreadable while the run still exited cleanly.
TEST_F(ReportOfAPlayer, NumbersThatAreNotFiniteGoOutAsNullAndAreCounted) {
  Spawn();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  player->Velocity().Set({nan, 0.f, 0.f});

  app::RunReport report;
  testing_support::LogCapture log;
  int nonFinite = 0;
  const std::string text = report.ToJson(engine, &nonFinite);
  engine::JsonDocument document;
  ASSERT_TRUE(document.Parse(text, "report.json")) << text;
  const engine::JsonValue written = document.Root()["player"];
  EXPECT_EQ(written["position"].Size(), 3u);
  EXPECT_TRUE(written["velocity"].Raw()->is_null()) << text;
  EXPECT_EQ(written.GetFloat("health", 0.f), 100.f);
  EXPECT_EQ(nonFinite, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "exfil: the report's player.velocity is not a finite number; written as "
                      "null"),
            1);
}

int ReserveOfForty(game::ItemNameE) {
  return 40;
}

// No gun in hand reads as null, not as an empty gun; once one is held the report follows it,
// and the battle counts add up what the hubs announced, in the order a killing head shot does.
TEST_F(ReportOfAPlayer, FollowsTheGunInHandAndCountsTheBattleMessages) {
  Spawn();
  app::RunReport report;
  engine::JsonDocument document;
  ASSERT_TRUE(document.Parse(report.ToJson(engine), "report.json"));
  EXPECT_TRUE(document.Root()["weapon"].Raw()->is_null());

  game::WeaponDataSO data;
  data.weaponName = game::WeaponNameE::M1911;
  engine::GameObject* model = engine::GameObject::Create("GunModel", player->transform());
  auto* gun = model->AddComponent<game::WeaponProjectile>();
  gun->CurAmmoValue().Set(6);
  game::WeaponInstance held(gun, model, &data, nullptr);
  player->RegisterWeapon(&data, &held);
  game::ItemOperationMessageHub::CheckBackPackItemCount.Set(&ReserveOfForty);
  for (int shot = 0; shot < 3; ++shot) game::IngameMessageHub::GunShotOccurs.Invoke({});
  game::UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);
  game::UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
  game::UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
  game::IngameMessageHub::OnKillBountyGet.Invoke(25);

  const std::string text = report.ToJson(engine);
  game::ItemOperationMessageHub::CheckBackPackItemCount.Reset();
  player->UnregisterWeapon();
  const nlohmann::json written = nlohmann::json::parse(text);
  const nlohmann::json expected = {{"name", "M1911"},
                                   {"magazine", 6},
                                   {"reserve", 40},
                                   {"equipState", written["player"]["equipState"]},
                                   {"shotsFired", 3}};
  EXPECT_EQ(written["weapon"], expected) << text;
  EXPECT_EQ(written["battle"], nlohmann::json::parse(R"({"hits":2,"kills":1,"killBounty":25})"));
}

// The report is made and dropped around runs while the hubs live on: a listener left behind
// would be called on a dead report by the next load.
using ReportOfEnemies = enemy_test::BrainScene;

// Each enemy with its brain's state, health, place and target (null without one), and totals.
TEST_F(ReportOfEnemies, ListsEveryEnemyAndCountsTheLiving) {
  game::EnemyBrain* hunter = MakeEnemy({20.f, 0.f, 20.f});
  game::EnemyBrain* victim = MakeEnemy({40.f, 0.f, 40.f}, 0.f, game::Camp::Mercenary);
  game::Entity* player = MakeHostile({20.f, 0.f, 25.f});
  ASSERT_GT(TickUntil(hunter, game::EnemyBrainState::Chase, 60), 0);
  victim->Enemy()->Health().Set(0.f);
  app::RunReport report;
  game::UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
  Tick(2);

  engine::JsonDocument document;
  const std::string text = report.ToJson(engine);
  ASSERT_TRUE(document.Parse(text, "report.json")) << text;
  const engine::JsonValue enemies = document.Root()["enemies"];
  EXPECT_EQ(enemies.GetInt("alive", -1), 1);
  EXPECT_EQ(enemies.GetInt("killedByPlayer", -1), 1);
  const engine::JsonValue list = enemies["list"];
  ASSERT_EQ(list.Size(), 2u) << text;
  EXPECT_EQ(list[0].GetString("kind", ""), "Zombie");
  EXPECT_EQ(list[0].GetString("brainState", ""), "Chase");
  EXPECT_EQ(list[0].GetString("target", ""), "Player");
  EXPECT_EQ(list[0].GetString("lastTransition", ""), "idle: hostile spotted");
  EXPECT_EQ(list[0].GetFloat("health", 0.f), 90.f);
  EXPECT_EQ(list[0]["position"].Size(), 3u);
  EXPECT_EQ(list[1].GetString("kind", ""), "Mercenary");
  EXPECT_EQ(list[1].GetString("brainState", ""), "Death");
  EXPECT_TRUE(list[1]["target"].Raw()->is_null()) << text;
  (void)player;
}

// The level, and its mission with it, is gone by the time the run ends; the report keeps how
// the raid ended. Without a raid the section is null.
TEST(RunReport, KeepsTheRaidsEndAfterItsLevelWent) {
  engine::Engine engine;
  app::RunReport report;
  auto raid = [&] { return nlohmann::json::parse(report.ToJson(engine))["raid"]; };
  EXPECT_TRUE(raid().is_null());
  engine::GameObject* level = engine::GameObject::Create("GameSequenceManager");
  level->AddComponent<game::GameSequenceManager>();
  engine.Tick();
  game::IngameMessageHub::OnKillBountyGet.Invoke(25);
  EXPECT_EQ(raid()["result"], "running");
  game::IngameMessageHub::RequestForceExitGame.Invoke();
  engine::GameObject::Destroy(level);
  engine.Tick();
  const nlohmann::json ended = raid();
  EXPECT_EQ(ended["result"], "exited");
  EXPECT_EQ(ended["killBounty"], 25);
  EXPECT_EQ(ended["coinsGained"], 0);
}

TEST(RunReport, HearsTheLoadingScreenOnlyWhileItLives) {
  auto& progress = game::GlobalMessageHub::OnSceneLoadProgressing;
  auto& complete = game::GlobalMessageHub::OnSceneLoadComplete;
  const std::size_t before = progress.ListenerCount() + complete.ListenerCount();
  {
    app::RunReport report;
    progress.Invoke(40);
    complete.Invoke();
    EXPECT_EQ(report.loading(), std::vector<int>{40});
  }
  EXPECT_EQ(progress.ListenerCount() + complete.ListenerCount(), before);
}

}  // namespace
