/*
 * Runs the whole application in-process through RunAndCapture and judges it by what it leaves
 * behind: the exit status, the captured text and a JSON report. The walk test starts the same
 * replay afresh with growing frame counts, so each PlayerAt is a snapshot of one script at a later
 * moment. The other two tests cover a start without arguments or display, and a replay that must
 * be turned down.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/command_line.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "game/player/player_tuning.h"
#include "support/run_capture.h"
#include "support/unset_env.h"

namespace {

// The replay lies beside the data folder, hence the step up: /x/data gives
// /x/tests/scenarios/walk.jsonl. With a trailing slash on the macro, parent_path() would only
// strip the slash.
const std::filesystem::path kWalk =
    std::filesystem::path(EXFIL_SOURCE_DATA_DIR).parent_path() / "tests/scenarios/walk.jsonl";

using testing_support::RunAndCapture;

/// What the report says about the player after `frames` ticks of the walk replay.
struct PlayerAt {
  float x = 0.f, y = 0.f, z = 0.f;
  float planarSpeed = 0.f;
  bool grounded = false;
  std::string movementState, heightState;
  float capsuleHeight = 0.f;
};

// ASSERT macros need a void function, so a missing report or player is recorded with ADD_FAILURE
// and a default PlayerAt goes back; the caller then carries on with its own checks.
PlayerAt RunWalk(int frames) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_walk";
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = frames;
  options.dataDir = dir.string();
  options.replayFile = kWalk.string();
  options.reportFile = (dir / "report.json").string();
  // Starts nonzero, so a status that is never written fails the check below.
  int status = -1;
  const std::string text = RunAndCapture(options, status);
  EXPECT_EQ(status, 0) << text;

  engine::JsonDocument report;
  PlayerAt at;
  if (!report.Load(options.reportFile, "report.json")) {
    ADD_FAILURE() << "no report";
    return at;
  }
  const engine::JsonValue player = report.Root()["player"];
  if (!player.IsObject()) {
    ADD_FAILURE() << "no player in the report";
    return at;
  }
  const engine::JsonValue position = player["position"];
  at.x = position[0].AsFloat(0.f);
  at.y = position[1].AsFloat(0.f);
  at.z = position[2].AsFloat(0.f);
  const engine::JsonValue velocity = player["velocity"];
  // Only x and z count, so a jump or fall adds nothing to the walking speed: a velocity of (3, 5,
  // 4) gives 5.
  at.planarSpeed = std::hypot(velocity[0].AsFloat(0.f), velocity[2].AsFloat(0.f));
  at.grounded = player.GetBool("isGrounded", false);
  at.movementState = player.GetString("movementState", "");
  at.heightState = player.GetString("heightState", "");
  at.capsuleHeight = player.GetFloat("capsuleHeight", 0.f);
  // The fallbacks differ on purpose: if both fields were missing, 0 against -1 fails instead of
  // passing as equal.
  EXPECT_FLOAT_EQ(player.GetFloat("health", 0.f), player.GetFloat("maxHealth", -1.f));
  EXPECT_EQ(player.GetString("equipState", ""), "Idle") << "the first gun is drawn";
  return at;
}

// The replay turns the view a quarter left on the look pad (heading 45 becomes -45), holds W
// for a second from frame 240, jumps at 480, crouches at 600 and stands at 720.
TEST(WalkScenario, TheReplayWalksJumpsAndCrouchesThePlayer) {
  const game::PlayerTuning tuning =
      game::PlayerTuningLoader::Load(EXFIL_SOURCE_DATA_DIR "/actors/player.json").tuning;
  const float walkSpeed = tuning.movement.walkSpeedGrounded;
  // Ground coordinates: spawn.y is compared with the world's z.
  const glm::vec2 spawn{8.f, 8.f};

  // 60 ticks after W goes down at 240, so the player is caught at the end of the hold.
  const PlayerAt walking = RunWalk(300);
  EXPECT_EQ(walking.movementState, "Walk");
  EXPECT_GT(walking.planarSpeed, 0.85f * walkSpeed);
  EXPECT_LE(walking.planarSpeed, walkSpeed * 1.01f) << "walking, not sprinting";
  EXPECT_LT(walking.x, spawn.x - 1.f) << "forward is now towards -x, +z";
  EXPECT_GT(walking.z, spawn.y + 1.f);
  EXPECT_TRUE(walking.grounded);

  // The last count before the jump at 480, showing that the player came to rest after the walk.
  const PlayerAt rested = RunWalk(479);
  EXPECT_EQ(rested.movementState, "Idle");
  EXPECT_LT(rested.planarSpeed, 0.1f);

  const PlayerAt airborne = RunWalk(500);
  EXPECT_FALSE(airborne.grounded);
  EXPECT_GT(airborne.y, 0.5f);

  // 100 ticks after the jump and 20 before the crouch, so neither disturbs the floor height.
  const PlayerAt landed = RunWalk(580);
  EXPECT_TRUE(landed.grounded);
  EXPECT_LT(landed.y, 0.05f) << "back on the floor, not through it";
  EXPECT_GT(landed.y, -0.05f);

  const PlayerAt crouched = RunWalk(660);
  EXPECT_EQ(crouched.heightState, "OnCrouch");
  EXPECT_EQ(crouched.movementState, "Crouch");
  EXPECT_NEAR(crouched.capsuleHeight, tuning.height.height_crouch, 1e-3f);

  // Standing up again in the open: the upward ray must not find the player's own colliders.
  const PlayerAt stood = RunWalk(780);
  EXPECT_EQ(stood.heightState, "OnStand");
  EXPECT_NEAR(stood.capsuleHeight, tuning.height.height_stand, 1e-3f);
}

TEST(PlayCommand, NoArgumentsOpenTheMenuAndWithoutADisplayTheBotPlaysARaidToItsEnd) {
  const app::ParseResult parsed = app::ParseCommandLine({});
  ASSERT_TRUE(parsed.options);
  EXPECT_TRUE(parsed.options->startMenu);
  EXPECT_FALSE(parsed.options->startRaid);

  // The test does not set headless itself; these variables must be gone before the run for the
  // application to find no display.
  testing_support::UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  app::Options options = *parsed.options;
  options.dataDir = (std::filesystem::path(testing::TempDir()) / "exfil_play").string();
  // The expected text holds fixed starting figures such as 300 coins, so nothing from an earlier
  // run may remain in the folder.
  std::filesystem::remove_all(options.dataDir);
  int status = -1;
  const std::string text = RunAndCapture(options, status);
  EXPECT_EQ(status, 0) << text;
  // Nobody is at the controls, so the bot plays one raid and says how it went.
  EXPECT_NE(text.find("exfil: raid 1 of 1 (seed 1): extracted, cracked 1, kills "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("coins 300 -> "), std::string::npos) << text;
  EXPECT_NE(text.find("exfil: autoplay: 1 raids, 1 extracted, 0 died, 0 invariant breaches"),
            std::string::npos)
      << text;
}

// The script line is well-formed JSON with text where the frame number belongs, so the refusal has
// to come from checking the value, not from the JSON syntax.
TEST(PlayCommand, ABrokenReplayIsRefused) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "exfil_badreplay";
  // fopen creates the file but not its folder.
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "bad.jsonl";
  std::FILE* file = std::fopen(script.string().c_str(), "w");
  std::fputs("{\"frame\": \"soon\", \"key\": \"W\"}\n", file);
  // Closing flushes the line to disk before the application opens the script.
  std::fclose(file);
  app::Options options;
  options.headless = true;
  options.frames = 10;
  options.dataDir = dir.string();
  options.replayFile = script.string();
  int status = -1;
  const std::string text = RunAndCapture(options, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("--replay refused"), std::string::npos) << text;
}

}  // namespace
