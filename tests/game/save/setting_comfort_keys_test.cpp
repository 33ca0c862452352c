/*
 * Passes setting text through FromJsonText and then RepairLoadedSettings, and checks the record
 * that comes out. One SaveRepairs object goes through both calls, so assertions placed after them
 * see what either step noted. Keys absent from the text must give defaults with no repair noted,
 * while values out of range or of the wrong type must be corrected, noted and logged.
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

TEST(SettingComfortKeys, AFileFromBeforeThemReadsTheDesignsViewAndMotionWithoutRepairs) {
  PlayerSettingSaveData settings;
  settings.showFrameRate = settings.gamepadRumble = true;  // not left over from before the read
  settings.fieldOfView = settings.screenShakeScale = settings.viewKickScale = 0.f;
  SaveRepairs repairs;
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.4,)"
      R"("handleViewSensitivity":0.4,"invertVertical":false,"handleDeadZone":0.15,)"
      R"("aimAssistStrength":0})",
      kFile, settings, &repairs));
  game::RepairLoadedSettings(settings, repairs);
  EXPECT_FALSE(repairs.Any()) << repairs.Joined();
  EXPECT_FALSE(settings.showFrameRate);
  EXPECT_EQ(settings.fieldOfView, PlayerSettingSaveData::kDefaultFieldOfView);
  EXPECT_EQ(settings.screenShakeScale, 1.f);
  EXPECT_EQ(settings.viewKickScale, 1.f);
  EXPECT_FALSE(settings.gamepadRumble);
  // As far as operator== looks, the values spelled out in the text, such as sensitivity 0.4 and
  // dead zone 0.15, must equal the defaults, so changing a default means changing the text too.
  EXPECT_EQ(settings, PlayerSettingSaveData());
}

TEST(SettingComfortKeys, HostileValuesAreBroughtIntoRangeWithAMessage) {
  struct Case {
    const char* text;
    const char* key;
    float PlayerSettingSaveData::*field;
    float expected;
  };
  // Numbers move to the nearer bound: a shake of 4 becomes 1 and a kick of -2 becomes 0. A string
  // has no nearest bound, so it yields the default.
  const Case cases[] = {
      {R"({"fieldOfView":1e30})", "fieldOfView", &PlayerSettingSaveData::fieldOfView,
       PlayerSettingSaveData::kMaxFieldOfView},
      {R"({"fieldOfView":-90})", "fieldOfView", &PlayerSettingSaveData::fieldOfView,
       PlayerSettingSaveData::kMinFieldOfView},
      {R"({"fieldOfView":"wide"})", "fieldOfView", &PlayerSettingSaveData::fieldOfView,
       PlayerSettingSaveData::kDefaultFieldOfView},
      {R"({"screenShakeScale":4})", "screenShakeScale", &PlayerSettingSaveData::screenShakeScale,
       1.f},
      {R"({"viewKickScale":-2})", "viewKickScale", &PlayerSettingSaveData::viewKickScale, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Made anew for each case, so a line logged for an earlier value cannot satisfy this one.
    testing_support::LogCapture log;
    PlayerSettingSaveData settings;
    SaveRepairs repairs;
    ASSERT_TRUE(JsonSaveUtils::FromJsonText(c.text, kFile, settings, &repairs));
    game::RepairLoadedSettings(settings, repairs);
    EXPECT_EQ(settings.*c.field, c.expected);
    EXPECT_NE(repairs.Joined().find(c.key), std::string::npos) << repairs.Joined();
    EXPECT_TRUE(log.HasLineWith(LogLevel::Warning, {c.key}) ||
                log.HasLineWith(LogLevel::Error, {c.key}));
  }
}

}  // namespace
