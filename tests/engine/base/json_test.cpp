#include "engine/base/json.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using engine::JsonDocument;
using engine::JsonRange;
using engine::JsonValue;
using engine::LogLevel;
using testing_support::LogCapture;

constexpr const char* kWeapons = R"({
  "weapons": [
    {"name": "M1911", "fireRate": 400, "auto": false},
    {"name": "AK", "fireRate": 600, "auto": true, "fierRate": 3},
    {"name": "Broken", "fireRate": -3, "auto": "yes", "magazine": 7.5, "spread": 2}
  ],
  "version": 2
})";

TEST(JsonHelpers, ProblemsNameFileKeyPathAndValue) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(kWeapons, "data/weapons.json"));
  JsonValue weapons = doc.Root().RequireArray("weapons");
  ASSERT_EQ(weapons.Size(), 3u);

  LogCapture log;
  EXPECT_EQ(weapons[0].RequireFloat("fireRate", 1.f, JsonRange::GreaterThan(0)), 400.f);
  EXPECT_EQ(weapons[1].GetBool("auto", false), true);
  EXPECT_EQ(log.Lines().size(), 0u);

  JsonValue broken = weapons[2];
  EXPECT_EQ(broken.GetFloat("fireRate", 600.f, JsonRange::GreaterThan(0)), 600.f);
  EXPECT_EQ(
      log.Count(LogLevel::Error, "data/weapons.json: weapons[2].fireRate: must be > 0 (got -3)"),
      1);

  JsonValue gun = broken.WithConsequence("gun skipped");
  struct Case {
    bool (*read)(const JsonValue&);
    const char* message;
  };
  const Case kCases[] = {
      {[](const JsonValue& g) { return g.GetBool("auto", false) == false; },
       "data/weapons.json: weapons[2].auto: must be true or false (got \"yes\"); gun skipped"},
      {[](const JsonValue& g) { return g.GetInt("magazine", 30) == 30; },
       "data/weapons.json: weapons[2].magazine: must be a whole number (got 7.5); gun skipped"},
      {[](const JsonValue& g) {
         return g.GetFloat("spread", 0.5f, JsonRange::Between(0, 1)) == 0.5f;
       },
       "data/weapons.json: weapons[2].spread: must be in [0, 1] (got 2); gun skipped"},
      {[](const JsonValue& g) { return g.GetString("fireRate", "x") == "x"; },
       "data/weapons.json: weapons[2].fireRate: must be a string (got -3); gun skipped"},
      {[](const JsonValue& g) { return g.RequireInt("ammo", 5) == 5; },
       "data/weapons.json: weapons[2].ammo: missing; gun skipped"},
      {[](const JsonValue& g) { return g.RequireArray("modes").Size() == 0; },
       "data/weapons.json: weapons[2].modes: missing; gun skipped"},
      {[](const JsonValue& g) { return !g.RequireObject("name").Exists(); },
       "data/weapons.json: weapons[2].name: must be an object (got \"Broken\"); gun skipped"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    log.Clear();
    EXPECT_TRUE(c.read(gun));
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(doc.ErrorCount(), 1 + static_cast<int>(std::size(kCases)));
}

TEST(JsonHelpers, OptionalAndAbsentValuesAreSilent) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(kWeapons, "data/weapons.json"));
  LogCapture log;
  JsonValue root = doc.Root();
  EXPECT_EQ(root.GetInt("missing", 4), 4);
  EXPECT_EQ(root["no"]["such"][3].GetFloat("path", 2.5f), 2.5f);
  EXPECT_FALSE(root["weapons"][7].Exists());
  EXPECT_EQ(root["weapons"][1].Path(), "weapons[1]");
  EXPECT_EQ(root.GetInt("version", 0, JsonRange::AtLeast(1)), 2);
  EXPECT_EQ(root["weapons"].Elements().size(), 3u);
  EXPECT_EQ(root.Keys(), (std::vector<std::string>{"version", "weapons"}));
  EXPECT_EQ(root["weapons"][0].GetString("name", ""), "M1911");
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(doc.ErrorCount(), 0);
}

TEST(JsonHelpers, UnknownKeysAreWarnedOnce) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(kWeapons, "data/weapons.json"));
  LogCapture log;
  for (JsonValue weapon : doc.Root()["weapons"].Elements())
    weapon.WarnUnknownKeys({"name", "fireRate", "auto", "magazine", "spread"});
  EXPECT_EQ(log.Count(LogLevel::Warning, "data/weapons.json: weapons[1].fierRate: unknown key"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(doc.WarningCount(), 1);
  EXPECT_EQ(doc.ErrorCount(), 0);
}

TEST(JsonHelpers, LoadReportsMissingAndMalformedFiles) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(::testing::TempDir()) / ("exfil_json_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "good.json") << R"({"a": 1})";
  std::ofstream(folder / "bad.json") << R"({"a": )";

  LogCapture log;
  JsonDocument doc;
  EXPECT_TRUE(doc.Load(folder / "good.json", "data/good.json"));
  EXPECT_EQ(doc.Root().GetInt("a", 0), 1);
  EXPECT_FALSE(doc.Load(folder / "missing.json", "data/missing.json"));
  EXPECT_FALSE(doc.Root().Exists());
  EXPECT_EQ(log.Count(LogLevel::Error, "data/missing.json: cannot read the file"), 1);
  EXPECT_FALSE(doc.Load(folder / "bad.json", "data/bad.json"));
  EXPECT_EQ(doc.ErrorCount(), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_EQ(log.Lines().back().text.rfind("data/bad.json: does not parse: ", 0), 0u);
  fs::remove_all(folder);
}

}  // namespace
