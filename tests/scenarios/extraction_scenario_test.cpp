// A whole raid to extraction, played from a replay: the player walks from the spawn to the
// east depot's crack target, cracks it, walks into the south-east extraction zone, taps the
// retreat button, waits the retreat out and taps the settlement button.
//
// Two stand-ins remain in the test, each for a control that is not in the raid yet: the crack
// is started through the target's own StartCracking, the call sight picking makes when the
// player confirms the pick, once the player's eye is within the pick reach; and every enemy that
// sets upon the player is shot down by a damage record from the player, as a hit of the player's
// gun would be, so the kill bounty comes through the battle manager.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "app/application.h"
#include "app/command_line.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "support/run_capture.h"
#include "support/saved_backpack.h"

namespace {

const std::filesystem::path kReplay =
    std::filesystem::path(EXFIL_SOURCE_DATA_DIR).parent_path() / "tests/scenarios/extraction.jsonl";
constexpr int kFrames = 4600;              // the settlement tap is at 4430, then the menu loads
constexpr int kSettlementTapFrame = 4430;  // down; up on the next frame
constexpr float kLethalDamage = 1000.f;
constexpr float kDeathIntoRetreat = 5.f;  // seconds
constexpr int kProbeFrames = 700;
constexpr int kMapTapFrame = 200;  // the menu is open and its first page has slid in         //
                                   // long enough for the menu, a tap and the level to load
// The map page's button in reference units (bottom-left origin), below the menu's top bar.
constexpr glm::ivec2 kMapButton{960, 485};

engine::Handle<engine::Transform> g_Player;
bool g_KillDuringRetreat = false;
bool g_Retreating = false;

// Reads the profile on disk at the moment the app goes to the background, after the game's own
// listeners (it starts listening during the raid, long after they did).
struct BackgroundWatch {
  bool wanted = false;
  bool listening = false;
  std::filesystem::path statsFile;
  int coinsOnDisk = -1;

  static void Read(void* self, engine::AppLifecycleEvent event) {
    if (event != engine::AppLifecycleEvent::Background) return;
    auto& watch = *static_cast<BackgroundWatch*>(self);
    engine::JsonDocument stats;
    if (stats.Load(watch.statsFile, "PlayerStatsSaveData.json"))
      watch.coinsOnDisk = stats.Root().GetInt("coins", -1);
  }
};
BackgroundWatch g_Background;

// The player shoots down whoever sets upon it.
void DownTheAttackers() {
  std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  for (game::EnemyEntity* enemy : enemies) {
    const game::EnemyBrain* brain = game::BrainOf(*enemy);
    if (enemy->IsDead() || brain == nullptr || !(brain->targetTransform == g_Player)) continue;
    game::IngameMessageHub::SomeoneGetHurt.Invoke(
        enemy->transform()->handle(),
        game::Damage(kLethalDamage, game::HitBoxTypeE::Head, g_Player));
  }
}

void OnNotice(game::MissionNotifyState, float) {
  if (!g_KillDuringRetreat || !g_Retreating) DownTheAttackers();
}

void OnRetreatProcessing(float elapsed) {
  g_Retreating = true;
  if (g_Background.wanted && !g_Background.listening) {
    g_Background.listening = engine::AppLifecycle::Listen(&g_Background, &BackgroundWatch::Read);
  }
  if (!g_KillDuringRetreat || elapsed < kDeathIntoRetreat) return;
  g_KillDuringRetreat = false;
  std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  for (game::EnemyEntity* enemy : enemies) {
    if (enemy->IsDead()) continue;
    game::IngameMessageHub::SomeoneGetHurt.Invoke(
        g_Player,
        game::Damage(kLethalDamage, game::HitBoxTypeE::Torso, enemy->transform()->handle()));
    return;
  }
}

struct Raid {
  std::string output;
  engine::JsonDocument report;
  engine::JsonDocument saved;            // ItemSaveData.json
  std::vector<std::string> settlements;  // the "#settlement" lines of analytics.jsonl
};

// The frame at which the level of the first raid became the active scene, in a short run of
// `options` (-1 when no raid began).
std::int64_t RaidBeganAt(app::Options options, const std::filesystem::path& dir) {
  static std::int64_t s_Began;
  static bool s_LevelAsked;
  s_Began = -1;
  s_LevelAsked = false;
  options.frames = kProbeFrames;
  options.dataDir = (dir / "probe").string();
  options.reportFile.clear();
  std::filesystem::remove_all(options.dataDir);
  game::HubSubscriptions hooks;
  hooks.Listen(game::GlobalMessageHub::RequestLoadLevel, [](int) { s_LevelAsked = true; });
  hooks.Listen(game::GlobalMessageHub::OnSceneLoadComplete, [] {
    if (s_LevelAsked && s_Began < 0) s_Began = engine::Time::frameCount();
  });
  int status = -1;
  const std::string output = testing_support::RunAndCapture(options, status);
  EXPECT_EQ(status, 0) << output;
  return s_Began;
}

// `kReplay` with every frame moved on by `shift`, after `prefix`.
void WriteShiftedReplay(const std::filesystem::path& to, const std::string& prefix,
                        std::int64_t shift) {
  std::ifstream in(kReplay);
  std::ofstream out(to);
  out << prefix;
  const std::string key = "\"frame\":";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    const std::size_t digits = at + key.size();
    std::size_t end = digits;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    const std::int64_t frame = std::stoll(line.substr(digits, end - digits)) + shift;
    out << line.substr(0, digits) << frame << line.substr(end) << "\n";
  }
}

std::string g_MenuCoinsShown;

// The coins the menu's counter shows when the menu comes back after the raid.
void OnSceneLoadComplete() {
  const engine::GameObject* coins = engine::GameObject::Find("CoinPanel");
  const engine::Transform* count = coins != nullptr ? coins->transform()->Find("Count") : nullptr;
  const auto* text = count != nullptr ? count->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (text != nullptr) g_MenuCoinsShown = text->text();
}

// `mapTapFrame` 0: the raid starts straight away (--start-raid). Otherwise the run opens the
// menu, a finger taps the map button at that frame, and the replay plays on from when that
// raid began, as it would have from the start.
void Play(Raid& raid, const std::string& name, const std::string& extraLines = {},
          bool dieDuringRetreat = false, int mapTapFrame = 0) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::path replay = kReplay;
  if (!extraLines.empty()) {
    replay = dir / "replay.jsonl";
    std::ifstream in(kReplay);
    std::ofstream(replay) << in.rdbuf() << extraLines;
  }
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = kFrames;
  options.dataDir = (dir / "data").string();
  options.replayFile = replay.string();
  options.reportFile = (dir / "report.json").string();
  if (mapTapFrame > 0) {
    const std::int64_t direct = RaidBeganAt(options, dir);
    const std::string tap =
        "{\"frame\":" + std::to_string(mapTapFrame) +
        ",\"pointer\":0,\"phase\":\"down\",\"x\":" + std::to_string(kMapButton.x) +
        ",\"y\":" + std::to_string(kMapButton.y) +
        "}\n{\"frame\":" + std::to_string(mapTapFrame + 1) +
        ",\"pointer\":0,\"phase\":\"up\",\"x\":" + std::to_string(kMapButton.x) +
        ",\"y\":" + std::to_string(kMapButton.y) + "}\n";
    replay = dir / "from_menu.jsonl";
    std::ofstream(replay) << tap;
    options.startRaid = false;
    options.startMenu = true;
    options.skipOpening = true;  // the replay taps the map, not the title
    options.replayFile = replay.string();
    const std::int64_t tapped = RaidBeganAt(options, dir);
    ASSERT_GT(direct, 0);
    ASSERT_GT(tapped, direct) << "the tap on the map button started no raid";
    WriteShiftedReplay(replay, tap, tapped - direct);
    options.frames = kFrames + (tapped - direct);
  }

  g_Retreating = false;
  g_KillDuringRetreat = dieDuringRetreat;
  g_Background.statsFile = dir / "data" / "PlayerStatsSaveData.json";
  {
    game::HubSubscriptions hooks;
    hooks.Listen(game::IngameMessageHub::BroadcastPlayerTransform,
                 [](engine::Handle<engine::Transform> player) { g_Player = player; });
    hooks.Listen(game::UIMessageHub_Ingame::SyncMissionNotifyState, &OnNotice);
    hooks.Listen(game::UIMessageHub_Ingame::OnRetreatProcessing, &OnRetreatProcessing);
    hooks.Listen(game::GlobalMessageHub::OnSceneLoadComplete, &OnSceneLoadComplete);
    g_MenuCoinsShown.clear();
    int status = -1;
    raid.output = testing_support::RunAndCapture(options, status);
    EXPECT_EQ(status, 0) << raid.output;
  }
  g_Player = {};
  engine::AppLifecycle::Unlisten(&g_Background);
  g_Background.listening = false;
  EXPECT_TRUE(raid.report.Load(options.reportFile, "report.json"));
  EXPECT_TRUE(raid.saved.Load(dir / "data" / "ItemSaveData.json", "ItemSaveData.json"));
  std::ifstream analytics(dir / "data" / "analytics.jsonl");
  for (std::string line; std::getline(analytics, line);) {
    if (line.find("\"event\":\"#settlement\"") != std::string::npos)
      raid.settlements.push_back(line);
  }
}

// "AmmoPack_45ACP x60, Medic_SyringeN x1" from the saved backpack or the report's.
std::string SavedBackpack(const Raid& raid) {
  return testing_support::SavedBackpack(raid.saved);
}

std::string ReportedBackpack(const Raid& raid) {
  std::string text;
  const engine::JsonValue list = raid.report.Root()["profile"]["backpack"];
  for (std::size_t i = 0; i < list.Size(); ++i) {
    text += (text.empty() ? "" : ", ") + list[i].GetString("item", "?") + " x" +
            std::to_string(list[i].GetInt("count", -1));
  }
  return text;
}

constexpr int kFirstRunCoins = 300;
constexpr const char* kFirstRunBackpack = "AmmoPack_45ACP x60, Medic_SyringeN x1";

// Where the player ended and how it fared, for a failure's message.
std::string PlayerAtTheEnd(const Raid& raid) {
  const engine::JsonValue player = raid.report.Root()["player"];
  if (!player.IsObject()) return "no player";
  const engine::JsonValue at = player["position"];
  return "player at (" + std::to_string(at[0].AsFloat(0.f)) + ", " +
         std::to_string(at[2].AsFloat(0.f)) + ") with health " +
         std::to_string(player.GetFloat("health", -1.f));
}

void ExpectExtractedAndPaidOnce(const Raid& raid) {
  SCOPED_TRACE(PlayerAtTheEnd(raid));
  const engine::JsonValue result = raid.report.Root()["raid"];
  ASSERT_TRUE(result.IsObject()) << raid.output;
  EXPECT_EQ(result.GetString("result", ""), "extracted");
  EXPECT_EQ(result.GetInt("cracked", -1), 1);
  const int killBounty = result.GetInt("killBounty", -1);
  const int crackBounty = result.GetInt("crackBounty", -1);
  EXPECT_EQ(crackBounty, 300);
  EXPECT_GT(killBounty, 0) << "the depot's guards pay their bounty";
  EXPECT_EQ(result.GetInt("coinsGained", -1), killBounty + crackBounty);
  EXPECT_EQ(raid.report.Root()["profile"].GetInt("coins", -1),
            kFirstRunCoins + killBounty + crackBounty);
  const engine::JsonValue scenes = raid.report.Root()["scenes"];
  ASSERT_EQ(scenes.Size(), 2u) << "the level went, the menu came back";
  EXPECT_EQ(scenes[1].AsString(""), "MainMenu");
  EXPECT_EQ(ReportedBackpack(raid), kFirstRunBackpack) << "the magazine's rounds came back";
  EXPECT_EQ(SavedBackpack(raid), ReportedBackpack(raid)) << "saved as it was at the end";
  ASSERT_EQ(raid.settlements.size(), 1u);
  EXPECT_NE(raid.settlements[0].find("\"properties\":{\"#crackCount\":1,\"#bounty\":" +
                                     std::to_string(killBounty) + ",\"#reviveTime\":0}"),
            std::string::npos)
      << raid.settlements[0];
}

TEST(ExtractionScenario, ARaidWalksToATargetCracksItAndExtractsWithItsBounty) {
  Raid raid;
  Play(raid, "exfil_extraction");
  ExpectExtractedAndPaidOnce(raid);
}

TEST(ExtractionScenario, ADoubleSettlementTapPaysOnce) {
  // In the frame of the first tap's release, before the loading screen covers the button.
  const std::string frame = std::to_string(kSettlementTapFrame + 1);
  const std::string again = "{\"frame\":" + frame +
                            ",\"pointer\":2,\"phase\":\"down\",\"x\":960,\"y\":540}\n"
                            "{\"frame\":" +
                            frame + ",\"pointer\":2,\"phase\":\"up\",\"x\":960,\"y\":540}\n";
  Raid raid;
  Play(raid, "exfil_extraction_double_tap", again);
  ExpectExtractedAndPaidOnce(raid);
}

TEST(ExtractionScenario, ARaidStartedFromTheMapPageSettlesBackIntoTheMenuWithItsCoins) {
  Raid raid;
  Play(raid, "exfil_extraction_from_menu", {}, false, kMapTapFrame);
  ExpectExtractedAndPaidOnce(raid);
  const int coins = raid.report.Root()["profile"].GetInt("coins", -1);
  EXPECT_GT(coins, kFirstRunCoins);
  EXPECT_EQ(g_MenuCoinsShown, std::to_string(coins)) << "the menu came back showing them";
}

// A phone may end an app it sent to the background without another word: the settlement paid
// in the tap just before must be on disk by then, not a moment later.
TEST(ExtractionScenario, LeavingTheScreenRightAfterSettlementFindsTheCoinsAlreadySaved) {
  const std::string frame = std::to_string(kSettlementTapFrame + 1);
  g_Background.wanted = true;
  g_Background.coinsOnDisk = -1;
  Raid raid;
  Play(raid, "exfil_extraction_background",
       "{\"frame\":" + frame + ",\"app\":\"background\"}\n{\"frame\":" +
           std::to_string(kSettlementTapFrame + 20) + ",\"app\":\"foreground\"}\n");
  g_Background.wanted = false;
  ExpectExtractedAndPaidOnce(raid);
  EXPECT_EQ(g_Background.coinsOnDisk, raid.report.Root()["profile"].GetInt("coins", -2));
}

TEST(ExtractionScenario, ADeathDuringTheRetreatPaysNothing) {
  Raid raid;
  Play(raid, "exfil_extraction_death", {}, true);
  const engine::JsonValue result = raid.report.Root()["raid"];
  ASSERT_TRUE(result.IsObject()) << raid.output;
  EXPECT_EQ(result.GetString("result", ""), "dead");
  EXPECT_EQ(result.GetInt("coinsGained", -1), 0);
  EXPECT_EQ(raid.report.Root()["profile"].GetInt("coins", -1), kFirstRunCoins);
  EXPECT_TRUE(raid.report.Root()["player"].GetBool("isDead", false));
  EXPECT_EQ(SavedBackpack(raid), kFirstRunBackpack) << "as saved before the raid";
  EXPECT_TRUE(raid.settlements.empty());
}

}  // namespace
