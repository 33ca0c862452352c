#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "game/items/definition_loader.h"
#include "support/run_capture.h"

namespace {

const std::filesystem::path kReplay = std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "replays" /
                                      "fire_and_reload.jsonl";
constexpr int kKitRounds = 60;  // the first-run profile's pistol rounds

struct ReplayRun {
  int magazine = -1;
  int reserve = -1;
  int shotsFired = -1;
  std::string name, equipState;
  std::vector<long long> shotFrames;  // of the trace's gun-shot events
};

/// Runs `replay` for `frames` and reads the report's gun and the trace's shots.
ReplayRun RunReplay(int frames, const std::filesystem::path& replay = kReplay) {
  const testing_support::RunFolder folder("exfil_fire_" + replay.stem().string() + "_" +
                                          std::to_string(frames));
  ReplayRun run;
  engine::JsonDocument document;
  if (!testing_support::RunScriptedRaid(folder, replay, frames, document)) return run;
  const engine::JsonValue weapon = document.Root()["weapon"];
  run.name = weapon.GetString("name", "");
  run.magazine = weapon.GetInt("magazine", -1);
  run.reserve = weapon.GetInt("reserve", -1);
  run.shotsFired = weapon.GetInt("shotsFired", -1);
  run.equipState = weapon.GetString("equipState", "");

  std::ifstream lines(folder.trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"member\":\"GunShotOccurs\"") == std::string::npos) continue;
    engine::JsonDocument event;
    if (event.Parse(line, "t.jsonl")) run.shotFrames.push_back(event.Root().GetInt("frame", -1));
  }
  return run;
}

// The shipped replay holds the touch fire button from frame 200 to 400 and taps reload at 460.
TEST(FireReloadScenario, AHeldTriggerEmptiesThePistolAndAReloadRefillsItFromTheBackpack) {
  const game::DefinitionSet definitions =
      game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  const game::WeaponDataSO* pistol = nullptr;
  for (const auto& definition : definitions.weapons) {
    if (definition->WeaponName() == game::WeaponNameE::M1911) pistol = definition.get();
  }
  ASSERT_NE(pistol, nullptr);
  const int mag = pistol->magSize;
  // One shot per burst pause, rounded up to whole frames and tried on the frame after it ends.
  const long long spacing =
      static_cast<long long>(std::ceil(std::max(60.f / pistol->fireRate, pistol->burstInterval) *
                                       60.f - 1e-3f)) + 1;

  const ReplayRun fired = RunReplay(440);
  EXPECT_EQ(fired.name, "M1911");
  EXPECT_EQ(fired.magazine, 0);
  EXPECT_EQ(fired.reserve, kKitRounds - mag) << "firing never touches the reserve";
  EXPECT_EQ(fired.shotsFired, mag);
  EXPECT_EQ(fired.equipState, "Idle") << "the held trigger on an empty magazine asks nothing";
  ASSERT_EQ(fired.shotFrames.size(), static_cast<std::size_t>(mag)) << "one trace line a shot";
  EXPECT_EQ(fired.shotFrames.front(), 201) << "the press reaches the hands on the next frame";
  for (std::size_t i = 1; i < fired.shotFrames.size(); ++i) {
    EXPECT_EQ(fired.shotFrames[i] - fired.shotFrames[i - 1], spacing);
  }

  const ReplayRun midReload = RunReplay(500);
  EXPECT_EQ(midReload.equipState, "Reload");
  EXPECT_EQ(midReload.magazine, 0) << "before the magazine goes in";

  // An empty magazine takes a full one; nothing was chambered.
  const ReplayRun reloaded = RunReplay(700);
  EXPECT_EQ(reloaded.magazine, mag);
  EXPECT_EQ(reloaded.reserve, kKitRounds - 2 * mag);
  EXPECT_EQ(reloaded.shotsFired, mag);
  EXPECT_EQ(reloaded.equipState, "Idle");
}

// Each control that fires, aims or reloads, played as replay lines from frame 200 (the pistol is
// drawn by then); a reload first spends one shot with the touch fire button.
TEST(FireReloadScenario, EveryDeviceFiresAimsAndReloadsTheGunInHand) {
  struct Line {
    int frame;  // after frame 200
    std::string event;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    std::string equipState;  // two frames after the last line
    int shotsFired;
  };
  // A movement key enters mouse-look, where the mouse buttons fire and aim.
  const Line lookDown{0, R"("key":"W","down":true)"}, lookUp{1, R"("key":"W","down":false)"};
  const Line shot{0, R"("pointer":5,"phase":"down","x":200,"y":880)"};
  const Line shotUp{1, R"("pointer":5,"phase":"up","x":200,"y":880)"};
  constexpr int kAfterShot = 30;  // the shot's clip has played out
  const Case cases[] = {
      {"touch fire button", {{0, R"("pointer":0,"phase":"down","x":200,"y":880)"}}, "HipFire", 1},
      {"fire stick", {{0, R"("pointer":0,"phase":"down","x":1500,"y":330)"}}, "HipFire", 1},
      {"left mouse button", {lookDown, lookUp, {3, R"("mouse":"left","down":true)"}}, "HipFire", 1},
      {"right trigger", {{0, R"("axis":"righttrigger","value":1)"}}, "HipFire", 1},
      {"aim button",
       {{0, R"("pointer":0,"phase":"down","x":1780,"y":520)"},
        {1, R"("pointer":0,"phase":"up","x":1780,"y":520)"}},
       "Aim", 0},
      {"right mouse button", {lookDown, lookUp, {3, R"("mouse":"right","down":true)"}}, "Aim", 0},
      {"left trigger", {{0, R"("axis":"lefttrigger","value":1)"}}, "Aim", 0},
      {"R key", {shot, shotUp, {kAfterShot, R"("key":"R","down":true)"}}, "Reload", 1},
      {"reload button",
       {shot, shotUp, {kAfterShot, R"("pointer":1,"phase":"down","x":1300,"y":110)"}}, "Reload", 1},
      {"gamepad button", {shot, shotUp, {kAfterShot, R"("button":"x","down":true)"}}, "Reload", 1},
  };
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_devices";
  std::filesystem::create_directories(dir);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path replay = dir / ("device" + std::to_string(index++) + ".jsonl");
    {
      std::ofstream out(replay);
      for (const Line& line : c.lines) {
        out << "{\"frame\":" << 200 + line.frame << "," << line.event << "}\n";
      }
    }
    const ReplayRun run = RunReplay(200 + c.lines.back().frame + 2, replay);
    EXPECT_EQ(run.equipState, c.equipState);
    EXPECT_EQ(run.shotsFired, c.shotsFired);
  }
}

}  // namespace
