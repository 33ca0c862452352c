// The enemy scenario's zombie runs at the player; the shipped fire replay's first shot meets it
// in the head. One shot of the first-run pistol must kill it and pay the zombie's head bounty,
// and the trace must tell the story in the order the interface reacts to it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "support/run_capture.h"

namespace {

const std::filesystem::path kReplay = std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "replays" /
                                      "fire_and_reload.jsonl";
constexpr int kFrames = 300;  // the trigger goes down at 200; the zombie is dead at once

struct TraceLine {
  long long frame = -1;
  std::string member;
  std::string args;  // as written, e.g. "[20]"
};

std::vector<TraceLine> ReadTrace(const std::filesystem::path& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    engine::JsonDocument event;
    if (!event.Parse(text, "t.jsonl")) continue;
    const std::size_t args = text.find("\"args\":");
    lines.push_back({event.Root().GetInt("frame", -1), event.Root().GetString("member", ""),
                     args == std::string::npos ? "" : text.substr(args + 7, text.size() - args - 8)});
  }
  return lines;
}

TEST(HeadShotScenario, TheFirstGunKillsTheChargingZombieWithOneHeadShotAndPaysItsBounty) {
  const testing_support::RunFolder run("exfil_head_shot");
  engine::JsonDocument document;
  ASSERT_TRUE(testing_support::RunScriptedRaid(run, kReplay, kFrames, document,
                                               {"--enemy-scenario"}));

  // The first hit is a head hit, and the kill and its bounty follow it in the same frame.
  const std::vector<TraceLine> lines = ReadTrace(run.trace);
  std::size_t hit = 0;
  while (hit < lines.size() && lines[hit].member != "OnPlayerHitHostile") ++hit;
  ASSERT_LT(hit, lines.size()) << "no hit in the trace";
  EXPECT_EQ(lines[hit].args, "[true]") << "a head hit";
  std::vector<std::string> after;
  for (std::size_t i = hit; i < lines.size() && lines[i].frame == lines[hit].frame; ++i) {
    if (lines[i].member == "OnPlayerHitHostile" || lines[i].member == "OnPlayerKillHostile" ||
        lines[i].member == "OnKillBountyGet") {
      after.push_back(lines[i].member + lines[i].args);
    }
  }
  EXPECT_EQ(after, (std::vector<std::string>{"OnPlayerHitHostile[true]", "OnPlayerKillHostile[]",
                                             "OnKillBountyGet[20]"}));

  const engine::JsonValue battle = document.Root()["battle"];
  EXPECT_EQ(battle.GetInt("hits", -1), 1);
  EXPECT_EQ(battle.GetInt("kills", -1), 1);
  EXPECT_EQ(battle.GetInt("killBounty", -1), 20);
  const engine::JsonValue enemies = document.Root()["enemies"];
  EXPECT_EQ(enemies.GetInt("killedByPlayer", -1), 1);
  bool zombieDead = false;
  for (const engine::JsonValue& enemy : enemies["list"].Elements()) {
    if (enemy.GetString("name", "") == "Enemy_Zombie") {
      zombieDead = enemy.GetString("brainState", "") == "Death";
    }
  }
  EXPECT_TRUE(zombieDead) << "the scenario's zombie lies dead";
}

}  // namespace
