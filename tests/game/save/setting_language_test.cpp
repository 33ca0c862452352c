/*
 * Checks how the language setting survives loading, using a helper that parses text, repairs the
 * record and returns it. A missing key must give "zh" without a repair, and "en" must come back
 * unchanged from a write and a read. Unsupported values must also end as "zh", but with a repair
 * noted and a short log line.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_records.h"
#include "game/save/save_repairs.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::JsonSaveUtils;
using game::PlayerSettingSaveData;
using game::SaveRepairs;

constexpr const char* kFile = "playerSettingSaveData.json";
// Left without its closing brace, so a test can append either "}" or a language key followed by
// "}".
constexpr const char* kOlder =
    R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.4,)"
    R"("handleViewSensitivity":0.4,"aimAssistStrength":0)";

PlayerSettingSaveData Read(const std::string& text, SaveRepairs& repairs) {
  PlayerSettingSaveData settings;
  // ASSERT_TRUE needs a function returning void, so a failed parse is recorded here and the repair
  // step still runs.
  EXPECT_TRUE(JsonSaveUtils::FromJsonText(text, kFile, settings, &repairs));
  game::RepairLoadedSettings(settings, repairs);
  return settings;
}

TEST(SettingLanguage, AnOlderFileReadsChineseUndamagedAndEnglishReadsBack) {
  SaveRepairs repairs;
  EXPECT_EQ(Read(std::string(kOlder) + "}", repairs).language, "zh");
  EXPECT_FALSE(repairs.Any()) << repairs.Joined();

  PlayerSettingSaveData english;
  english.language = "en";
  SaveRepairs none;
  EXPECT_EQ(Read(JsonSaveUtils::ToJsonText(english), none), english);
  EXPECT_FALSE(none.Any()) << none.Joined();
}

TEST(SettingLanguage, AHostileValueFallsBackToChineseWithAMessage) {
  const std::string kValues[] = {R"("fr")",
                                 R"("")",
                                 "7",
                                 R"(["en"])",
                                 R"("EN")",
                                 R"("en\u0000\n\"x")",
                                 '"' + std::string(4096, 'e') + '"'};
  for (const std::string& value : kValues) {
    SCOPED_TRACE(value.substr(0, 20));
    testing_support::LogCapture log;
    SaveRepairs repairs;
    const PlayerSettingSaveData settings =
        Read(std::string(kOlder) + R"(,"language":)" + value + "}", repairs);
    EXPECT_EQ(settings.language, "zh");
    EXPECT_NE(repairs.Joined().find("language"), std::string::npos)
        << "rewritten: " << repairs.Joined();
    EXPECT_TRUE(log.HasLineWith(LogLevel::Warning, {kFile, "language"}) ||
                log.HasLineWith(LogLevel::Error, {kFile, "language"}));
    // The last value is 4096 characters long, so a line under 300 cannot contain it whole.
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 300u) << "quotes a prefix";
  }
}

}  // namespace
