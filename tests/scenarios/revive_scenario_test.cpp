// Raids played headless from scripted taps, in which the player dies when the test says so: the
// first-run profile's one revive credit brings it back, then an advert watched to the end, and a
// third death offers nothing but leaving, which the exit question turns into the forced exit. A
// pause freezes the world's clock and resume lets it run again.
//
// The deaths are dealt by the test through the battle messages, as an enemy's hit would be, and
// every enemy that sets upon the player in between is shot down the same way, so only the
// test's deaths happen.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/player/player_entity.h"
#include "game/raid/raid_scene.h"
#include "game/ui/raid/death_canvas.h"
#include "support/run_capture.h"
#include "support/saved_backpack.h"

namespace {

constexpr float kLethalDamage = 1000.f;
// Reference units from the bottom-left of the 1920 x 1080 screen.
constexpr int kReviveX = 960, kReviveY = 470;    // the revive button, by credit or by advert
constexpr int kLeaveX = 960, kLeaveY = 230;      // the death screen's leave button
constexpr int kConfirmX = 740, kConfirmY = 390;  // the exit question's confirm button
constexpr float kEntranceSeconds = 1.6f;         // the death screen's buttons wake after 1.5 s

// What the raid did, as the test's hooks heard it.
struct Witness {
  std::vector<std::int64_t> killFrames;  // the player is killed at the first poll past each
  std::size_t nextKill = 0;
  bool dead = false;
  float diedAt = 0.f;  // unscaled seconds
  bool offerSeen = true;
  std::vector<std::string> offers;       // per death: "credit", "advert" or "none"
  std::vector<float> healthAfterRevive;  // as the revive closes the death screen
  std::vector<int> creditsAfterRevive;
};
Witness* g_Witness = nullptr;
engine::Handle<engine::Transform> g_Player;

game::PlayerEntity* Player() {
  const engine::Transform* body = g_Player.Get();
  return body != nullptr ? body->gameObject()->GetComponent<game::PlayerEntity>() : nullptr;
}

void Hurt(engine::Handle<engine::Transform> target, engine::Handle<engine::Transform> source) {
  game::IngameMessageHub::SomeoneGetHurt.Invoke(
      target, game::Damage(kLethalDamage, game::HitBoxTypeE::Torso, source));
}

std::string Offer() {
  const engine::GameObject* object = engine::GameObject::Find("DeathCanvas");
  const auto* canvas = object != nullptr ? object->GetComponent<game::DeathCanvas>() : nullptr;
  if (canvas == nullptr) return "no screen";
  auto on = [](const engine::Handle<engine::GameObject>& o) {
    return o.Get() != nullptr && o.Get()->activeSelf();
  };
  if (on(canvas->creditReviveRoot)) return "credit";
  if (on(canvas->adReviveRoot)) return "advert";
  return on(canvas->reviveBlockRoot) ? "none" : "nothing shown";
}

// Four times a second: down the attackers, deal the test's death when one is due, and note
// what the death screen offers once its entrance is over.
void OnPoll(game::MissionNotifyState, float) {
  Witness& w = *g_Witness;
  std::vector<game::EnemyEntity*> enemies;
  game::CollectEnemies(enemies);
  game::EnemyEntity* anyone = nullptr;
  for (game::EnemyEntity* enemy : enemies) {
    if (enemy->IsDead()) continue;
    if (anyone == nullptr) anyone = enemy;
    const game::EnemyBrain* brain = game::BrainOf(*enemy);
    if (brain != nullptr && brain->targetTransform == g_Player) {
      Hurt(enemy->transform()->handle(), g_Player);
    }
  }
  if (w.dead && !w.offerSeen && engine::Time::unscaledTime() - w.diedAt > kEntranceSeconds) {
    w.offerSeen = true;
    w.offers.push_back(Offer());
  }
  if (w.dead || w.nextKill >= w.killFrames.size() ||
      engine::Time::frameCount() < w.killFrames[w.nextKill] || anyone == nullptr) {
    return;
  }
  ++w.nextKill;
  Hurt(g_Player, anyone->transform()->handle());
}

struct Raid {
  std::string output;
  engine::JsonDocument report;
  std::vector<std::string> analytics;  // the "#settlement" and "#watchAd" lines
  std::string savedBackpack;
};

std::string Tap(int frame, int x, int y) {
  const std::string at = ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}\n";
  return "{\"frame\":" + std::to_string(frame) + ",\"pointer\":0,\"phase\":\"down\"" + at +
         "{\"frame\":" + std::to_string(frame + 1) + ",\"pointer\":0,\"phase\":\"up\"" + at;
}

std::string Key(int frame, const char* key) {
  return "{\"frame\":" + std::to_string(frame) + ",\"key\":\"" + key + "\",\"down\":true}\n" +
         "{\"frame\":" + std::to_string(frame + 1) + ",\"key\":\"" + key + "\",\"down\":false}\n";
}

void Play(Raid& raid, Witness& witness, const std::string& name, const std::string& replayText,
          int frames, const std::vector<std::string_view>& extra = {}) {
  const testing_support::RunFolder folder(name);
  const std::filesystem::path replay = folder.dir / "replay.jsonl";
  std::ofstream(replay) << replayText;
  g_Witness = &witness;
  {
    game::HubSubscriptions hooks;
    hooks.Listen(game::IngameMessageHub::BroadcastPlayerTransform,
                 [](engine::Handle<engine::Transform> player) { g_Player = player; });
    hooks.Listen(game::UIMessageHub_Ingame::SyncMissionNotifyState, &OnPoll);
    hooks.Listen(game::IngameMessageHub::OnPlayerDie, [] {
      g_Witness->dead = true;
      g_Witness->offerSeen = false;
      g_Witness->diedAt = engine::Time::unscaledTime();
    });
    hooks.Listen(game::UIMessageHub_Ingame::CloseDeathCanvas, [] {
      g_Witness->dead = false;
      const game::PlayerEntity* player = Player();
      g_Witness->healthAfterRevive.push_back(player != nullptr ? player->Health().Val() : -1.f);
      g_Witness->creditsAfterRevive.push_back(
          game::GlobalMessageHub::GetPlayerReviveCreditCount.Invoke());
    });
    testing_support::RunScriptedRaid(folder, replay, frames, raid.report, extra);
  }
  g_Player = {};
  g_Witness = nullptr;
  std::ifstream analytics(std::filesystem::path(folder.save) / "analytics.jsonl");
  for (std::string line; std::getline(analytics, line);) {
    if (line.find("#settlement") != std::string::npos || line.find("#watchAd") != std::string::npos)
      raid.analytics.push_back(line);
  }
  engine::JsonDocument saved;
  if (saved.Load(std::filesystem::path(folder.save) / "ItemSaveData.json", "ItemSaveData.json")) {
    raid.savedBackpack = testing_support::SavedBackpack(saved);
  }
}

std::vector<std::string> Strings(const engine::JsonValue& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.Size(); ++i) out.push_back(list[i].AsString("?"));
  return out;
}

constexpr const char* kFirstRunBackpack = "AmmoPack_45ACP x60, Medic_SyringeN x1";

TEST(ReviveScenario, ACreditThenAnAdvertThenNothingButLeaving) {
  Witness witness;
  witness.killFrames = {240, 600, 1900};
  const std::string replay = Tap(360, kReviveX, kReviveY) + Tap(720, kReviveX, kReviveY) +
                             Tap(2060, kLeaveX, kLeaveY) + Tap(2120, kConfirmX, kConfirmY);
  Raid raid;
  Play(raid, witness, "exfil_revive", replay, 2400);

  EXPECT_EQ(witness.offers, (std::vector<std::string>{"credit", "advert", "none"}));
  EXPECT_EQ(witness.creditsAfterRevive, (std::vector<int>{0, 0})) << "the credit is spent";
  EXPECT_EQ(witness.healthAfterRevive, (std::vector<float>{100.f, 100.f})) << "full health";
  const engine::JsonValue result = raid.report.Root()["raid"];
  ASSERT_TRUE(result.IsObject());
  EXPECT_EQ(result.GetString("result", ""), "exited");
  EXPECT_EQ(result.GetInt("revivesUsed", -1), 2);
  EXPECT_EQ(result.GetInt("coinsGained", -1), 0);
  EXPECT_EQ(raid.report.Root()["profile"].GetInt("reviveCredit", -1), 0);
  EXPECT_EQ(raid.savedBackpack, kFirstRunBackpack) << "as saved before the raid";
  EXPECT_EQ(Strings(raid.report.Root()["scenes"]).back(), "MainMenu") << "the raid was left";
  EXPECT_TRUE(Strings(raid.report.Root()["screens"]).empty());
  EXPECT_EQ(raid.report.Root().GetFloat("timeScale", -1.f), 1.f);
  ASSERT_EQ(raid.analytics.size(), 2u);
  EXPECT_NE(raid.analytics[0].find("\"#watchAd\",\"properties\":{\"#success\":true"),
            std::string::npos)
      << raid.analytics[0];
  EXPECT_NE(raid.analytics[1].find("\"properties\":{\"#crackCount\":0,\"#bounty\":0,"
                                   "\"#reviveTime\":2}"),
            std::string::npos)
      << raid.analytics[1];
}

// The game's data with the local advert service set to close its adverts before the reward:
// every entry of data/ linked, but the deployment settings.
std::filesystem::path DataWithAdvertsClosedEarly() {
  const std::filesystem::path source = EXFIL_SOURCE_DATA_DIR;
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_skip_data";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    if (entry.path().filename() == "deployment.json") continue;
    std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
  }
  std::ifstream in(source / "deployment.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string success = "\"advertResult\": \"success\"";
  const std::size_t at = text.find(success);
  EXPECT_NE(at, std::string::npos) << "data/deployment.json names the advert result";
  if (at != std::string::npos) text.replace(at, success.size(), "\"advertResult\": \"skip\"");
  std::ofstream(dir / "deployment.json") << text;
  return dir;
}

TEST(ReviveScenario, AnAdvertClosedEarlyGivesNoRevive) {
  Witness witness;
  witness.killFrames = {240, 600};
  const std::string data = DataWithAdvertsClosedEarly().string();
  Raid raid;
  Play(raid, witness, "exfil_revive_skip",
       Tap(360, kReviveX, kReviveY) + Tap(720, kReviveX, kReviveY), 1300, {"--game-data", data});

  EXPECT_EQ(witness.offers, (std::vector<std::string>{"credit", "advert"}));
  EXPECT_EQ(witness.creditsAfterRevive, std::vector<int>{0}) << "only the credit revived";
  EXPECT_TRUE(raid.report.Root()["player"].GetBool("isDead", false));
  EXPECT_EQ(raid.report.Root()["raid"].GetInt("revivesUsed", -1), 1);
  EXPECT_EQ(Strings(raid.report.Root()["screens"]), std::vector<std::string>{"DeathCanvas"})
      << "the death screen stays, with the same offer";
  ASSERT_EQ(raid.analytics.size(), 1u);
  EXPECT_NE(raid.analytics[0].find("\"#watchAd\",\"properties\":{\"#success\":false"),
            std::string::npos)
      << raid.analytics[0];
}

TEST(ReviveScenario, PauseFreezesTheWorldsClockAndResumeLetsItRun) {
  Witness paused;
  Raid stays;
  Play(stays, paused, "exfil_pause", Key(300, "Escape"), 600);
  Witness resumed;
  Raid goes;
  Play(goes, resumed, "exfil_pause_resume", Key(300, "Escape") + Key(420, "Escape"), 600);

  EXPECT_EQ(stays.report.Root().GetFloat("timeScale", -1.f), 0.f);
  EXPECT_EQ(Strings(stays.report.Root()["screens"]), std::vector<std::string>{"PauseCanvas"});
  EXPECT_EQ(goes.report.Root().GetFloat("timeScale", -1.f), 1.f);
  EXPECT_TRUE(Strings(goes.report.Root()["screens"]).empty());
  // The paused raid's clock stood still for the 300 frames after the pause; the resumed one's
  // ran again for the last 180.
  const float stood = stays.report.Root()["raid"].GetFloat("seconds", -1.f);
  const float ran = goes.report.Root()["raid"].GetFloat("seconds", -1.f);
  EXPECT_NEAR(ran - stood, 3.f, 0.05f);
  EXPECT_EQ(goes.report.Root()["raid"].GetString("result", ""), "running");
}

}  // namespace
