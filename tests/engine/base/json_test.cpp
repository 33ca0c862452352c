/*
 * Exercises the JSON reader through its log output as much as its return values. A document is
 * parsed from a literal or loaded from a temporary folder, values are read with a fallback, and a
 * LogCapture collects the messages. A present but unacceptable value has to yield the fallback
 * plus one line made of document name, key path and reason. The document keeps its own error and
 * warning counts, and several tests compare them with the captured lines.
 */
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

// Expected messages name these entries by index, so reordering them breaks the tests. The second
// entry adds a key outside the known list; the third holds values of the wrong type or range.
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
  // The bound is strict, and 400 > 0 passes, so the file's value wins over the fallback 1.
  EXPECT_EQ(weapons[0].RequireFloat("fireRate", 1.f, JsonRange::GreaterThan(0)), 400.f);
  EXPECT_EQ(weapons[1].GetBool("auto", false), true);
  EXPECT_EQ(log.Lines().size(), 0u);

  JsonValue broken = weapons[2];
  // Here -3 fails the bound, so the reader logs once and returns the fallback 600.
  EXPECT_EQ(broken.GetFloat("fireRate", 600.f, JsonRange::GreaterThan(0)), 600.f);
  EXPECT_EQ(
      log.Count(LogLevel::Error, "data/weapons.json: weapons[2].fireRate: must be > 0 (got -3)"),
      1);

  // The consequence belongs to the returned handle: the read through broken above logs no suffix,
  // while reads through gun end in "; gun skipped".
  JsonValue gun = broken.WithConsequence("gun skipped");
  struct Case {
    // A plain function pointer accepts just captureless lambdas, so a case must get everything it
    // needs from its argument.
    bool (*read)(const JsonValue&);
    const char* message;
  };
  // Each reader returns true when it got the fallback. For example, spread is 2, outside [0, 1],
  // so GetFloat must answer 0.5.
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
    // Starting each case with an empty log lets the size check below prove that one bad read logs
    // one line.
    log.Clear();
    EXPECT_TRUE(c.read(gun));
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Clearing the log does not reset the document's counter: one error from broken plus seven cases
  // gives 8.
  EXPECT_EQ(doc.ErrorCount(), 1 + static_cast<int>(std::size(kCases)));
}

TEST(JsonHelpers, OptionalAndAbsentValuesAreSilent) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(kWeapons, "data/weapons.json"));
  LogCapture log;
  JsonValue root = doc.Root();
  EXPECT_EQ(root.GetInt("missing", 4), 4);
  // Lookups on an absent value give another absent value, so a whole chain can be written without
  // checks and ends in the fallback 2.5.
  EXPECT_EQ(root["no"]["such"][3].GetFloat("path", 2.5f), 2.5f);
  EXPECT_FALSE(root["weapons"][7].Exists());
  EXPECT_EQ(root["weapons"][1].Path(), "weapons[1]");
  EXPECT_EQ(root.GetInt("version", 0, JsonRange::AtLeast(1)), 2);
  EXPECT_EQ(root["weapons"].Elements().size(), 3u);
  // Keys come back sorted, not in text order: the literal has "weapons" before "version".
  EXPECT_EQ(root.Keys(), (std::vector<std::string>{"version", "weapons"}));
  EXPECT_EQ(root["weapons"][0].GetString("name", ""), "M1911");
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(doc.ErrorCount(), 0);
}

TEST(JsonHelpers, UnknownKeysAreWarnedOnce) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(kWeapons, "data/weapons.json"));
  LogCapture log;
  // The third weapon has badly typed values but known key names, so it adds no warning; this check
  // looks at names alone.
  for (JsonValue weapon : doc.Root()["weapons"].Elements())
    weapon.WarnUnknownKeys({"name", "fireRate", "auto", "magazine", "spread"});
  EXPECT_EQ(log.Count(LogLevel::Warning, "data/weapons.json: weapons[1].fierRate: unknown key"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(doc.WarningCount(), 1);
  EXPECT_EQ(doc.ErrorCount(), 0);
}

TEST(JsonHelpers, LoadReportsMissingAndMalformedFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path folder = fs::path(::testing::TempDir()) / ("exfil_json_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load opens it.
  std::ofstream(folder / "good.json") << R"({"a": 1})";
  std::ofstream(folder / "bad.json") << R"({"a": )";

  LogCapture log;
  JsonDocument doc;
  EXPECT_TRUE(doc.Load(folder / "good.json", "data/good.json"));
  EXPECT_EQ(doc.Root().GetInt("a", 0), 1);
  EXPECT_FALSE(doc.Load(folder / "missing.json", "data/missing.json"));
  // The same document held good.json a moment ago; a failed load must not leave the old contents
  // readable.
  EXPECT_FALSE(doc.Root().Exists());
  EXPECT_EQ(log.Count(LogLevel::Error, "data/missing.json: cannot read the file (it does not exist)"), 1);
  EXPECT_FALSE(doc.Load(folder / "bad.json", "data/bad.json"));
  // Two loads have failed by now, yet the count is 1 while the log holds 2: the counter restarts
  // with each load.
  EXPECT_EQ(doc.ErrorCount(), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test; the
  // parser's own wording after it stays free.
  EXPECT_EQ(log.Lines().back().text.rfind("data/bad.json: does not parse: ", 0), 0u);
  fs::remove_all(folder);
}

// Wraps inner in depth pairs of brackets: Nested(2, "1") gives [[1]]. A negative depth would turn
// into a huge string length.
std::string Nested(int depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(JsonHelpers, NestingIsLimitedAtParseTime) {
  struct Case {
    std::string text;
    bool parses;
  };
  // The limit is inclusive: exactly kMaxJsonDepth levels parse and one more is refused. In the
  // last case an escaped quote sits between the bracket runs, so a depth scan that ignored the
  // backslash would leave the string early and count 100 braces.
  const Case kCases[] = {
      {Nested(engine::kMaxJsonDepth), true},
      {Nested(engine::kMaxJsonDepth + 1), false},
      {Nested(70000), false},
      {"{\"a\":" + Nested(70000) + "}", false},
      // Brackets inside strings are text, not nesting.
      {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    LogCapture log;
    JsonDocument doc;
    EXPECT_EQ(doc.Parse(c.text, "save.json"), c.parses);
    if (c.parses) continue;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.rfind("save.json: does not parse: nests deeper than 64 levels "
                                        "at column ",
                                        0),
              0u)
        << log.Lines()[0].text;
  }
}

// A hostile file may hold a key or value megabytes long; messages quote only its start.
TEST(JsonHelpers, MessagesQuoteOnlyAShortPrefixOfOutsideText) {
  const std::string huge(5'000'000, 'k');
  const std::string kTexts[] = {
      "{\"" + huge + "\": 1}",                           // unknown key
      "{\"name\": \"" + huge + "\"}",                    // wrong type
      "{\"name\": [" + std::string(200000, '1') + "]}",  // wrong type, long array
      "{\"name\": " + Nested(60, "\"" + huge + "\"") + "}",
      "{\"name\": \"" + huge,  // the parser's own message
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 40));
    LogCapture log;
    JsonDocument doc;
    // Both calls run, yet one line is expected. With an unknown key, name is absent and GetInt
    // stays silent; with a bad name, the key is known and GetInt alone complains. Text that fails
    // to parse has already logged its message.
    if (doc.Parse(text, "data/big.json")) {
      doc.Root().WarnUnknownKeys({"name"});
      (void)doc.Root().GetInt("name", 0);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(log.Lines()[0].text.size(), 300u) << log.Lines()[0].text.substr(0, 400);
    EXPECT_NE(log.Lines()[0].text.find("..."), std::string::npos) << log.Lines()[0].text;
  }
  // The last character takes two bytes, and a cut at 4 would split it, so the prefix backs up to 3
  // bytes before the dots.
  EXPECT_EQ(engine::QuotePrefix("caf\xc3\xa9", 4), "caf...") << "never cuts inside a character";
}

}  // namespace
