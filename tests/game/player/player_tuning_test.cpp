/*
 * Checks how player tuning is read from JSON: the shipped file must load without warnings, a
 * refused value must be reported by its path while the default stays, and unusable input must give
 * an invalid result. Load takes a path and Parse takes the text itself; both return the tuning
 * with a warning count and a validity flag. LogCapture is created before the call so that it can
 * count the messages.
 */
#include "game/player/player_tuning.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::PlayerTuningLoader;
using game::PlayerTuningResult;
using testing_support::LogCapture;

TEST(PlayerTuning, ShippedFileLoadsCleanly) {
  LogCapture log;
  const PlayerTuningResult r =
      PlayerTuningLoader::Load(EXFIL_SOURCE_DATA_DIR "/actors/player.json");
  EXPECT_TRUE(r.IsValid());
  // An unknown key is a warning and leaves the result valid, so IsValid alone would not notice a
  // misspelt key in the file.
  EXPECT_EQ(r.warningCount, 0);
  EXPECT_EQ(r.tuning.entityCamp, game::Camp::Player);
  EXPECT_FLOAT_EQ(r.tuning.maxHealth, 100.f);
  EXPECT_FLOAT_EQ(r.tuning.recoverInterval, 5.f);
  EXPECT_FLOAT_EQ(r.tuning.movement.walkSpeedGrounded, 4.5f);
  EXPECT_FLOAT_EQ(r.tuning.movement.antiBumpFactor, -2.f);
  EXPECT_FLOAT_EQ(r.tuning.movement.runStepLength, 0.32f);
  EXPECT_FLOAT_EQ(r.tuning.height.height_crouch, 1.2f);
  EXPECT_FLOAT_EQ(r.tuning.radius, 0.35f);
  EXPECT_TRUE(r.tuning.arms.UseArmPhysic);
  EXPECT_FLOAT_EQ(r.tuning.arms.aimImpulseFactor, 0.3f);
  EXPECT_FLOAT_EQ(r.tuning.arms.reloadImpulseFactor, 0.5f);
}

TEST(PlayerTuning, BadValuesAreNamedAndKeepTheirDefaults) {
  // The text stops after a comma with the root object still open; the tail of a case adds one
  // section and the last closing brace.
  const std::string base = R"({"entity": {"entityCamp": "Player", "maxHealth": 100, "power": 0,
      "recoverInterval": 5, "recoverSpeed": 0.04}, )";
  struct Case {
    std::string tail;
    std::string message;
    bool isError;
  };
  // The radius row gives no heights, so its limit comes from the default crouch height: 1.2 / 2 =
  // 0.6, and 0.7 is refused.
  const Case kCases[] = {
      {R"("movement": {"gravity": 3}})",
       "data/actors/player.json: movement.gravity: must be < 0 (got 3)", true},
      {R"("movement": {"walkSpeedGrounded": 0}})",
       "data/actors/player.json: movement.walkSpeedGrounded: must be > 0 (got 0)", true},
      {R"("height": {"height_stand": 1.0, "height_crouch": 1.2}})",
       "data/actors/player.json: height.height_crouch: must be below height_stand (got 1.2)", true},
      {R"("controller": {"radius": 0.7}})",
       "data/actors/player.json: controller.radius: must be at most half of "
       "height.height_crouch (got 0.7)",
       true},
      {R"("arms": {"aimImpulseFactor": -1}})",
       "data/actors/player.json: arms.aimImpulseFactor: must be >= 0 (got -1)", true},
      {R"("movement": {"walkSpeed": 3}})",
       "data/actors/player.json: movement.walkSpeed: unknown key", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tail);
    LogCapture log;
    const PlayerTuningResult r = PlayerTuningLoader::Parse(base + c.tail);
    const engine::LogLevel level = c.isError ? engine::LogLevel::Error : engine::LogLevel::Warning;
    EXPECT_EQ(log.Count(level, c.message), 1);
    EXPECT_EQ(r.IsValid(), !c.isError);
    // The refused value keeps its construction default.
    EXPECT_FLOAT_EQ(r.tuning.movement.gravity, -10.f);
    // The default 7 is not the 4.5 of the shipped file, so Parse is seen to start from constructed
    // values.
    EXPECT_FLOAT_EQ(r.tuning.movement.walkSpeedGrounded, 7.f);
    EXPECT_FLOAT_EQ(r.tuning.height.height_crouch, 1.2f);
    EXPECT_FLOAT_EQ(r.tuning.radius, 0.35f);
    EXPECT_FLOAT_EQ(r.tuning.arms.aimImpulseFactor, 0.3f);
  }
}

TEST(PlayerTuning, MissingEntityValuesAndBrokenFilesAreErrors) {
  LogCapture log;
  EXPECT_FALSE(PlayerTuningLoader::Parse(R"({"movement": {}})").IsValid());
  EXPECT_FALSE(PlayerTuningLoader::Parse(R"({"entity": {"entityCamp": "Player"}})").IsValid());
  EXPECT_FALSE(PlayerTuningLoader::Parse("{ not json").IsValid());
  EXPECT_FALSE(PlayerTuningLoader::Load("/nonexistent/player.json").IsValid());
}

}  // namespace
