#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "support/run_capture.h"

namespace {

// Turns towards the spawn shed, walks in through its door, looks down at the pistol rounds on
// its floor and presses E.
const std::filesystem::path kReplay =
    std::filesystem::path(EXFIL_SOURCE_DATA_DIR).parent_path() / "tests/scenarios/pick_loot.jsonl";
constexpr int kFrames = 500;
constexpr int kKitRounds = 60;  // the first-run profile's pistol rounds
constexpr int kMagSize = 7;     // the pistol's magazine, filled from the kit when drawn
constexpr int kShedRounds = 60;

struct PickRun {
  int rounds = -1;          // the report's backpack count of pistol rounds
  int confirms = 0;         // pick requests the trace heard
  int pickUps = 0;          // item pick-ups the trace heard
  std::vector<int> states;  // every pick state shown
  int pickSounds = 0;       // sounds requested in the frame of the pick-up
};

PickRun RunPick(const std::filesystem::path& replay, const std::string& name) {
  const testing_support::RunFolder folder("exfil_pick_" + name);
  PickRun run;
  engine::JsonDocument document;
  if (!testing_support::RunScriptedRaid(folder, replay, kFrames, document)) return run;
  const engine::JsonValue backpack = document.Root()["profile"]["backpack"];
  for (std::size_t i = 0; i < backpack.Size(); ++i) {
    if (backpack[i].GetString("item", "") == "AmmoPack_45ACP") {
      run.rounds = backpack[i].GetInt("count", -1);
    }
  }
  std::ifstream lines(folder.trace);
  std::string pickFrame = "none";
  for (std::string line; std::getline(lines, line);) {
    run.confirms += line.find("\"member\":\"ConfirmPickItem\"") != std::string::npos;
    if (line.find("\"member\":\"PickUpItem\"") != std::string::npos) {
      ++run.pickUps;
      pickFrame = line.substr(0, line.find(','));
    }
    run.pickSounds += line.starts_with(pickFrame + ",") &&
                      line.find("\"member\":\"PlayInsAudioAtPos\"") != std::string::npos;
    if (line.find("\"member\":\"RefreshSightPickUI\"") != std::string::npos) {
      engine::JsonDocument event;
      if (event.Parse(line, "t.jsonl")) run.states.push_back(event.Root()["args"][0].AsInt(-1));
    }
  }
  return run;
}

int FrameOf(const std::string& line) {
  return std::stoi(line.substr(line.find(':') + 1));
}

TEST(PickScenario, TheShedsRoundsGoIntoTheBackpackWithTheEKey) {
  const PickRun run = RunPick(kReplay, "e_key");
  EXPECT_EQ(run.rounds, kKitRounds - kMagSize + kShedRounds);
  EXPECT_EQ(run.confirms, 1);
  EXPECT_EQ(run.pickUps, 1);
  EXPECT_EQ(run.pickSounds, 1) << "the pick-up is heard";
  ASSERT_FALSE(run.states.empty());
  EXPECT_EQ(run.states.front(), 7) << "nothing in sight at the spawn";
  EXPECT_EQ(run.states.back(), 7) << "the emptied pile went back to its pool";
  EXPECT_NE(std::find(run.states.begin(), run.states.end(), 2), run.states.end())
      << "the rounds were shown as pickable";
}

// The same walk, confirmed by each control; a press before the rounds are in sight picks nothing.
TEST(PickScenario, EveryControlPicksWhatIsInSight) {
  std::vector<std::string> walk;
  {
    std::ifstream in(kReplay);
    for (std::string line; std::getline(in, line);) {
      if (line.find("\"key\":\"E\"") == std::string::npos) walk.push_back(line);
    }
  }
  // The touch pick button sits above the crosshair, in reference-canvas units.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int rounds;
  };
  const Case cases[] = {
      {"gamepad",
       {R"({"frame":470,"button":"dpup","down":true})",
        R"({"frame":472,"button":"dpup","down":false})"},
       kKitRounds - kMagSize + kShedRounds},
      {"touch",
       {R"({"frame":470,"pointer":0,"phase":"down","x":960,"y":715})",
        R"({"frame":472,"pointer":0,"phase":"up","x":960,"y":715})"},
       kKitRounds - kMagSize + kShedRounds},
      {"too early",
       {R"({"frame":300,"key":"E","down":true})", R"({"frame":302,"key":"E","down":false})",
        R"({"frame":300,"pointer":0,"phase":"down","x":960,"y":715})",
        R"({"frame":302,"pointer":0,"phase":"up","x":960,"y":715})"},
       kKitRounds - kMagSize},
  };
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "exfil_pick_devices";
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path replay = dir / (std::string(c.name) + ".jsonl");
    {
      std::ofstream out(replay);
      std::vector<std::string> lines = walk;
      lines.insert(lines.end(), c.lines.begin(), c.lines.end());
      std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return FrameOf(a) < FrameOf(b);
      });
      for (const std::string& line : lines) out << line << "\n";
    }
    const PickRun run = RunPick(replay, c.name);
    EXPECT_EQ(run.rounds, c.rounds);
  }
}

}  // namespace
