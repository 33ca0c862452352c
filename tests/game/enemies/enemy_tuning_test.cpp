/*
 * Checks how enemy kind files become EnemyKindTuning values and how mistakes in them are reported.
 * The shipped files go through Load and must give known values without a warning. Broken variants
 * are built as text by Zombie(), which wraps key lists in an otherwise valid document, and go
 * through Parse while a LogCapture collects the messages. An error makes the result invalid,
 * whereas an unknown key is just a warning.
 */
#include "game/enemies/enemy_tuning.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::EnemyAttackKind;
using game::EnemyKindTuning;
using game::EnemyKindTuningLoader;
using game::EnemyKindTuningResult;
using testing_support::LogCapture;

// The table holds what differs between the two kinds; head height and agent radius are the same
// for both and are checked as literals. A changed value in a shipped file has to be changed here
// as well.
TEST(EnemyKindTuning, ShippedKindsLoadCleanlyWithTheirValues) {
  struct Case {
    const char* file;
    game::Camp camp;
    float maxHealth, power;
    int headBounty;
    float sightRange, attackRange, runSpeed;
    EnemyAttackKind pattern;
  };
  const Case kCases[] = {
      {"/actors/zombie.json", game::Camp::Zombie, 90.f, 12.f, 20, 15.f, 1.5f, 5.f,
       EnemyAttackKind::Zombie},
      {"/actors/mercenary.json", game::Camp::Mercenary, 150.f, 7.f, 60, 30.f, 18.f, 4.f,
       EnemyAttackKind::Mercenary},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    const EnemyKindTuningResult r =
        EnemyKindTuningLoader::Load(std::string(EXFIL_SOURCE_DATA_DIR) + c.file);
    EXPECT_TRUE(r.IsValid());
    // An unknown key would leave the result valid, so a misspelt key in a shipped file shows up
    // here and not in IsValid().
    EXPECT_EQ(r.warningCount, 0);
    const EnemyKindTuning& t = r.tuning;
    EXPECT_EQ(t.entityCamp, c.camp);
    EXPECT_FLOAT_EQ(t.maxHealth, c.maxHealth);
    EXPECT_FLOAT_EQ(t.power, c.power);
    EXPECT_EQ(t.headBounty, c.headBounty);
    EXPECT_FLOAT_EQ(t.brain.sightRange, c.sightRange);
    EXPECT_FLOAT_EQ(t.brain.attackRange, c.attackRange);
    EXPECT_FLOAT_EQ(t.brain.runSpeed, c.runSpeed);
    EXPECT_FLOAT_EQ(t.brain.headHeight.y, 1.6f);
    EXPECT_EQ(t.attackPattern, c.pattern);
    EXPECT_FLOAT_EQ(t.agentRadius, 0.35f);
  }
}

// A valid zombie, with one key replaced or added per case.
std::string Zombie(const std::string& entity, const std::string& attack,
                   const std::string& agent = R"("radius": 0.35, "height": 1.8)") {
  // Each argument is the inside of a JSON object without its braces, which are added here. A
  // caller can therefore append a key, as in kEntity + R"(, "maxHelth": 90)".
  return R"({"kind": "zombie", "entity": {)" + entity +
         R"(}, "brain": {"headHeight": [0, 1.6, 0], "sightRange": 15, "sightAngle": 120,
      "detectInterval": 0.3, "moveUpdateInterval": 0.25, "attackRange": 1.5,
      "attackAngleVel": 8, "hearingRange": 30, "patient": 5, "cruiseSpeed": 1.2,
      "runSpeed": 5}, "attack": {)" +
         attack + R"(}, "agent": {)" + agent +
         R"(}, "look": {"animator": "zombie.json", "model": "greybox_zombie"}})";
}

// Valid bodies for the entity and attack sections. A case swaps one of them and keeps the other,
// so the fault it reports can come from one place.
const std::string kEntity =
    R"("entityCamp": "Zombie", "maxHealth": 90, "power": 12, "headBounty": 20)";
const std::string kAttack = R"("pattern": "EnemyAttackPattern_Zombie",
    "atkRange": [1, 0.9, 1], "atkAudio": {"clip": "Sfx_ZombieBlow", "volume": 0.9})";

// Each case carries a single fault and names the exact line it must log once. The agent case
// breaks a rule between two keys: half of height 1.5 is 0.75, so radius 1 is too large although
// each number is positive.
TEST(EnemyKindTuning, BadValuesAreNamedByFileKeyAndProblem) {
  struct Case {
    std::string json;
    std::string message;
    bool isError;
  };
  // Must match the name given to Parse below, because messages begin with that name, followed by
  // the dotted key path and the problem.
  const std::string file = "data/actors/zombie.json: ";
  const Case kCases[] = {
      {Zombie(R"("entityCamp": "Player", "maxHealth": 90, "power": 12, "headBounty": 20)", kAttack),
       file + "entity.entityCamp: must be an enemy camp: Zombie or Mercenary (got \"Player\")",
       true},
      {Zombie(R"("entityCamp": "Zombie", "maxHealth": 0, "power": 12, "headBounty": 20)", kAttack),
       file + "entity.maxHealth: must be > 0 (got 0)", true},
      {Zombie(kEntity, R"("pattern": "Claws", "atkRange": [1, 0.9, 1],
                         "atkAudio": {"clip": "Sfx_ZombieBlow", "volume": 0.9})"),
       file + "attack.pattern: is not a known name (got \"Claws\")", true},
      {Zombie(kEntity, R"("pattern": "EnemyAttackPattern_Zombie", "atkRange": [1, 0, 1],
                         "atkAudio": {"clip": "Sfx_ZombieBlow", "volume": 0.9})"),
       file + "attack.atkRange: must be positive on every axis (got [1,0,1])", true},
      {Zombie(kEntity, R"("pattern": "EnemyAttackPattern_Zombie", "atkRange": [1, 0.9, 1],
                         "atkAudio": {"clip": "Sfx_ZombieBlow", "volume": 2})"),
       file + "attack.atkAudio.volume: must be in [0, 1] (got 2)", true},
      {Zombie(kEntity, kAttack, R"("radius": 1, "height": 1.5)"),
       file + "agent.radius: must be at most half of agent.height (got 1)", true},
      {Zombie(kEntity + R"(, "maxHelth": 90)", kAttack), file + "entity.maxHelth: unknown key",
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    const EnemyKindTuningResult r = EnemyKindTuningLoader::Parse(c.json, "data/actors/zombie.json");
    // The level is part of the check: the same text logged at the other level would not be
    // counted.
    const engine::LogLevel level = c.isError ? engine::LogLevel::Error : engine::LogLevel::Warning;
    EXPECT_EQ(log.Count(level, c.message), 1);
    EXPECT_EQ(r.IsValid(), !c.isError);
  }
}

// Covers a document without its sections, text that isn't JSON and a path that can't be opened.
// The last line parses the unmodified fixture, which shows that the failures in the cases above
// come from their one changed key.
TEST(EnemyKindTuning, MissingSectionsAndBrokenFilesAreErrors) {
  LogCapture log;
  EXPECT_FALSE(EnemyKindTuningLoader::Parse(R"({"kind": "zombie"})", "z.json").IsValid());
  EXPECT_FALSE(EnemyKindTuningLoader::Parse("{ not json", "z.json").IsValid());
  EXPECT_FALSE(EnemyKindTuningLoader::Load("/nonexistent/zombie.json").IsValid());
  EXPECT_TRUE(EnemyKindTuningLoader::Parse(Zombie(kEntity, kAttack), "z.json").IsValid());
}

}  // namespace
