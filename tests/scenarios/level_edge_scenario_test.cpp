// The edge of the level: the yard's walls hold a player who walks into them, and one who
// gets below the level anyway dies an ordinary death that the run report shows.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/boot.h"
#include "app/command_line.h"
#include "app/run_report.h"
#include "engine/assets/asset_catalog.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/player/player_entity.h"
#include "game/raid/raid_scene.h"
#include "game/resources/resource_load_manager.h"
#include "support/run_capture.h"

namespace {

// Both tests check where the player ends up at the level's edge, but they reach the game in
// different ways. The first plays a replay through a whole headless run and judges it only by the
// exit status and the JSON report written to disk. The second builds the engine in the test
// itself, ticks it by hand, moves the player under the floor, and compares the live entity with
// the report made from that same engine.
const std::filesystem::path kEastGate =
    std::filesystem::path(EXFIL_SOURCE_DATA_DIR).parent_path() / "tests/scenarios/east_gate.jsonl";

// The replay turns the view towards the middle of the east wall, where the yard once had an
// open gate onto nothing, and sprints there until it has pushed against the wall for a while.
TEST(LevelEdgeScenario, SprintingAtTheEastGateEndsAgainstTheWallOnTheFloor) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_east_gate";
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = 1440;
  options.dataDir = dir.string();
  options.replayFile = kEastGate.string();
  options.reportFile = (dir / "report.json").string();
  // Starts at a failing value, so only a status really set to 0 passes.
  int status = -1;
  const std::string text = testing_support::RunAndCapture(options, status);
  ASSERT_EQ(status, 0) << text;

  engine::JsonDocument report;
  ASSERT_TRUE(report.Load(options.reportFile, "report.json"));
  const engine::JsonValue player = report.Root()["player"];
  ASSERT_TRUE(player.IsObject());
  // The fallbacks are chosen to fail: a missing x or z reads 0, short of 119 and 52, and a missing
  // y reads -100, far from the floor at 0.
  const float x = player["position"][0].AsFloat(0.f);
  const float y = player["position"][1].AsFloat(-100.f);
  const float z = player["position"][2].AsFloat(0.f);
  EXPECT_GT(x, 119.f) << "the replay reaches the wall";
  EXPECT_LT(x, 120.f) << "and does not pass it";
  EXPECT_GT(z, 52.f);
  EXPECT_LT(z, 58.f) << "where the gap was";
  EXPECT_NEAR(y, 0.f, 0.05f);
  EXPECT_TRUE(player.GetBool("isGrounded", false));
  EXPECT_FALSE(player.GetBool("isDead", true));
}

int g_PlayerDeaths = 0;

TEST(LevelEdgeScenario, APlayerPutBelowTheLevelDiesAndTheReportSaysSo) {
  // Set before the engine exists, so its whole life runs on the test's own data folder.
  engine::DataFolder::SetOverride(std::filesystem::path(testing::TempDir()) / "exfil_below");
  {
    engine::Engine engine;
    ASSERT_TRUE(app::AddResourceManagers(engine::AssetCatalog::DefaultDataFolder()));
    app::RunReport report;
    auto* loader =
        engine::GameObject::Find("ResourceLoadManager")->GetComponent<game::ResourceLoadManager>();
    // Ticks only while a transition is running, so the request before it must already have started
    // one. The cap of 600 turns a transition that never ends into a failed check instead of a
    // hang.
    auto settle = [&] {
      for (int i = 0; i < 600 && loader->IsTransitionRunning(); ++i) engine.Tick();
    };
    game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
    settle();
    game::GlobalMessageHub::RequestLoadLevel.Invoke(0);
    settle();
    const engine::GameObject* root = engine::GameObject::Find(game::RaidScene::kPlayerName);
    ASSERT_NE(root, nullptr);
    auto* player = root->GetComponent<game::PlayerEntity>();
    // Alive after 30 ticks at the spawn point, so the death counted below comes from the move.
    for (int i = 0; i < 30; ++i) engine.Tick();
    ASSERT_FALSE(player->IsDead()) << "standing at the spawn point";

    g_PlayerDeaths = 0;
    game::IngameMessageHub::OnPlayerDie.AddListener([] { ++g_PlayerDeaths; });
    player->transform()->SetPosition({60.f, -30.f, 60.f});
    // Ticking goes on after the death, so the count of exactly 1 also shows that staying below
    // does not raise it again.
    for (int i = 0; i < 120; ++i) engine.Tick();
    game::IngameMessageHub::OnPlayerDie.Clear();
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(g_PlayerDeaths, 1);

    engine::JsonDocument json;
    // Made inside the block, since the report needs the engine alive.
    ASSERT_TRUE(json.Parse(report.ToJson(engine), "report.json"));
    const engine::JsonValue reported = json.Root()["player"];
    EXPECT_TRUE(reported.GetBool("isDead", false));
    EXPECT_FLOAT_EQ(reported.GetFloat("health", -1.f), 0.f);
  }
  // The engine is already destroyed here; the override and the layers are process-wide and would
  // otherwise carry over into later tests.
  engine::DataFolder::SetOverride({});
  engine::Layers::ResetToBuiltIns();
}

}  // namespace
