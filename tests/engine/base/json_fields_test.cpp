/*
 * Checks table-driven reading of JSON objects into structs, with a small gun as the example. Each
 * row of the table ties a key to a member, a range, whether it may be absent and an optional extra
 * check. ReadGun runs a text through the unknown-key warning and then the field reader, and
 * returns the struct together with the log lines. The tests compare both, because a refused value
 * must be reported and must also leave its default alone.
 */
#include "engine/base/json_fields.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/enum_names.h"
#include "support/log_capture.h"

namespace {

using engine::EnumName;
using engine::JsonDocument;
using engine::JsonField;
using engine::JsonNamed;
using engine::JsonNeed;
using engine::JsonRange;
using engine::JsonValue;
using engine::LogLevel;
using testing_support::LogCapture;

enum class Mode : int { Auto, Burst };
constexpr auto kModeNames =
    std::to_array<EnumName<Mode>>({{Mode::Auto, "Auto"}, {Mode::Burst, "Burst"}});

enum class Gap : int { A = 0, B = 2 };
constexpr auto kGapNames = std::to_array<EnumName<Gap>>({{Gap::A, "A"}, {Gap::B, "B"}});
constexpr auto kSwappedNames =
    std::to_array<EnumName<Mode>>({{Mode::Burst, "Burst"}, {Mode::Auto, "Auto"}});

// A table runs from zero when each row's value equals its position. kGapNames has 2 at position 1,
// and kSwappedNames starts with 1.
static_assert(engine::RunsFromZero(kModeNames));
static_assert(!engine::RunsFromZero(kGapNames));
static_assert(!engine::RunsFromZero(kSwappedNames));
static_assert(engine::NameOf(kModeNames, Mode::Burst) == "Burst");
// 7 has no row, so the name is empty unless the caller supplies a fallback.
static_assert(engine::NameOf(kModeNames, static_cast<Mode>(7)).empty());
static_assert(engine::NameOf(kModeNames, static_cast<Mode>(7), "?") == "?");
static_assert(engine::ValueNamed(kModeNames, "Burst") == Mode::Burst);
static_assert(!engine::ValueNamed(kModeNames, "burst"));  // names are exact
static_assert(engine::ValuesOf(kModeNames) == std::array{Mode::Auto, Mode::Burst});

// Each default differs from the value in the full example below, so a row that read nothing would
// show up.
struct Gun {
  float fireRate = 60.f;
  int magSize = 1;
  bool automatic = false;
  std::string caliber = "none";
  glm::vec3 offset{9.f};
  Mode mode = Mode::Auto;
  float recoverSeconds = 1.f;
};

void CheckRecover(const JsonValue& value, const Gun& gun) {
  if (gun.recoverSeconds <= 60.f / gun.fireRate) value.Error("must outlast a shot");
}

// The sprayPattern row has no target: it makes the key known, so no warning is given, but reads
// nothing and does not complain when the key is absent.
const JsonField<Gun> kGunFields[] = {
    {"fireRate", &Gun::fireRate, "shots per minute", JsonRange::GreaterThan(0)},
    {"magSize", &Gun::magSize, "cartridges", JsonRange::AtLeast(1), JsonNeed::Optional},
    {"automatic", &Gun::automatic, "fires while held", {}, JsonNeed::Optional},
    {"caliber", &Gun::caliber, "shown on the card", {}, JsonNeed::Optional},
    {"offset", &Gun::offset, "[x, y, z] metres", {}, JsonNeed::Optional},
    {"mode", JsonNamed<&Gun::mode, kModeNames>, "Auto or Burst", {}, JsonNeed::Optional},
    {"recoverSeconds", &Gun::recoverSeconds, "seconds", {}, JsonNeed::Optional, &CheckRecover},
    {"sprayPattern", {}, "read by the loader itself"},
};

struct Read {
  Gun gun;
  std::vector<testing_support::LogCapture::Line> lines;
};

Read ReadGun(const std::string& json) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(json, "data/guns.json"));
  // Capturing starts after parsing, so the lines come from the field checks alone.
  LogCapture log;
  Read read;
  // The consequence is attached to the object and ends up at the end of each error about its
  // fields.
  const JsonValue gun = document.Root()["gun"].WithConsequence("gun skipped");
  engine::WarnUnknownFields(gun, kGunFields);
  engine::ReadFields(gun, kGunFields, read.gun);
  // Taken while the capture is still alive.
  read.lines = log.Lines();
  return read;
}

TEST(JsonFields, EveryKindOfFieldIsReadFromItsRow) {
  const Read r = ReadGun(R"({"gun": {"fireRate": 600, "magSize": 30, "automatic": true,
      "caliber": "7.62", "offset": [1, 2, 3], "mode": "Burst", "recoverSeconds": 0.5,
      "sprayPattern": []}})");
  EXPECT_TRUE(r.lines.empty());
  EXPECT_FLOAT_EQ(r.gun.fireRate, 600.f);
  EXPECT_EQ(r.gun.magSize, 30);
  EXPECT_TRUE(r.gun.automatic);
  EXPECT_EQ(r.gun.caliber, "7.62");
  EXPECT_EQ(r.gun.offset, glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(r.gun.mode, Mode::Burst);
  EXPECT_FLOAT_EQ(r.gun.recoverSeconds, 0.5f);
}

// Each refused value is named by file, key and problem, carries the object's consequence, and
// leaves the field as it was; an unknown key is only warned about, without the consequence.
TEST(JsonFields, RefusedValuesKeepTheFieldAndAreNamed) {
  struct Case {
    const char* gun;
    LogLevel level;
    const char* message;
  };
  const Case kCases[] = {
      {R"({})", LogLevel::Error, "data/guns.json: gun.fireRate: missing; gun skipped"},
      {R"({"fireRate": -3})", LogLevel::Error,
       "data/guns.json: gun.fireRate: must be > 0 (got -3); gun skipped"},
      {R"({"fireRate": 600, "magSize": 2.5})", LogLevel::Error,
       "data/guns.json: gun.magSize: must be a whole number (got 2.5); gun skipped"},
      {R"({"fireRate": 600, "offset": [1, 2]})", LogLevel::Error,
       "data/guns.json: gun.offset: must be [x, y, z] (got [1,2]); gun skipped"},
      {R"({"fireRate": 600, "mode": "Single"})", LogLevel::Error,
       "data/guns.json: gun.mode: is not a known name (got \"Single\"); gun skipped"},
      {R"({"fireRate": 600, "mode": 1})", LogLevel::Error,
       "data/guns.json: gun.mode: must be a string (got 1); gun skipped"},
      {R"({"fireRate": 600, "recoverSeconds": 0.05})", LogLevel::Error,
       "data/guns.json: gun.recoverSeconds: must outlast a shot (got 0.05); gun skipped"},
      {R"({"fireRate": 600, "fierRate": 3})", LogLevel::Warning,
       "data/guns.json: gun.fierRate: unknown key"},
  };
  const Gun defaults;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gun);
    const Read r = ReadGun(std::string(R"({"gun": )") + c.gun + "}");
    // One line per case also shows that a single bad value causes no follow-up errors. ASSERT is
    // needed because the next checks index into the list.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].level, c.level);
    EXPECT_EQ(r.lines[0].text, c.message);
    // These three hold their defaults in every case, whether their key was refused or absent.
    EXPECT_EQ(r.gun.magSize, defaults.magSize);
    EXPECT_EQ(r.gun.offset, defaults.offset);
    EXPECT_EQ(r.gun.mode, defaults.mode);
  }
}

TEST(JsonFields, OptionalKeysMayBeLeftOutAndChecksRunOnlyOnPresentKeys) {
  // 60 shots a minute would fail the recovery check against the default of 1 s, had it run.
  const Read r = ReadGun(R"({"gun": {"fireRate": 60}})");
  // At 60 shots a minute a shot takes 1 s, and the default of 1 s is not longer than that, so a
  // silent log proves the check was skipped.
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.gun.caliber, "none");
  EXPECT_FLOAT_EQ(r.gun.recoverSeconds, 1.f);
}

}  // namespace
