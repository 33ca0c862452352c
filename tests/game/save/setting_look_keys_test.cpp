/*
 * Covers the per-axis sensitivity keys and the settings stored next to them. Text without those
 * keys must take each axis from the older per-device sensitivity, with no repair noted. Text with
 * unusable values must come out of FromJsonText and RepairLoadedSettings in range, with each
 * corrected key named both in the repairs and in the log.
 */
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

TEST(SettingLookKeys, AFileFromBeforeThePerAxisKeysTurnsAsItDid) {
  PlayerSettingSaveData settings;
  SaveRepairs repairs;
  // RepairLoadedSettings is not called in this test, so the per-axis values have to be filled in
  // by FromJsonText itself: 0.7 reaches both screen axes and both mouse axes, and 1.1 both handle
  // axes.
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"audioToggle":false,"sfxVolume":-3,"bgmVolume":-6,"screenViewSensitivity":0.7,)"
      R"("handleViewSensitivity":1.1})",
      kFile, settings, &repairs));
  EXPECT_FALSE(repairs.Any()) << "keys added later are no damage: " << repairs.Joined();
  EXPECT_EQ(settings.screenViewHorizontalSensitivity, 0.7f);
  EXPECT_EQ(settings.screenViewVerticalSensitivity, 0.7f);
  EXPECT_EQ(settings.handleViewHorizontalSensitivity, 1.1f);
  EXPECT_EQ(settings.handleViewVerticalSensitivity, 1.1f);
  EXPECT_EQ(settings.mouseViewHorizontalSensitivity, 0.7f);  // the mouse used the pad's
  EXPECT_EQ(settings.mouseViewVerticalSensitivity, 0.7f);
  EXPECT_FALSE(settings.invertVertical);
  EXPECT_EQ(settings.handleDeadZone, PlayerSettingSaveData::kDefaultDeadZone);

  // A new profile's record agrees with an old file holding the default sensitivities.
  PlayerSettingSaveData old;
  // Called without a repair list, which FromJsonText allows.
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.4,)"
      R"("handleViewSensitivity":0.4})",
      kFile, old));
  EXPECT_EQ(old, PlayerSettingSaveData());
}

TEST(SettingLookKeys, BadStoredValuesAreBroughtIntoRangeWithAMessage) {
  testing_support::LogCapture log;
  PlayerSettingSaveData settings;
  SaveRepairs repairs;
  // One text carries six bad values, so correcting one must not disturb the others. Sensitivity 9
  // drops to the maximum, 0.01 and -1 rise to the minimum, and dead zone 0.99 drops to its
  // maximum. The string "fast" gives way to the 0.4 of handleViewSensitivity, and the number 3 is
  // not taken as true.
  ASSERT_TRUE(JsonSaveUtils::FromJsonText(
      R"({"audioToggle":true,"sfxVolume":0,"bgmVolume":0,"screenViewSensitivity":0.4,)"
      R"("handleViewSensitivity":0.4,"screenViewHorizontalSensitivity":9,)"
      R"("screenViewVerticalSensitivity":0.01,"handleViewHorizontalSensitivity":"fast",)"
      R"("mouseViewVerticalSensitivity":-1,"invertVertical":3,"handleDeadZone":0.99})",
      kFile, settings, &repairs));
  game::RepairLoadedSettings(settings, repairs);
  EXPECT_EQ(settings.screenViewHorizontalSensitivity, PlayerSettingSaveData::kMaxSensitivity);
  EXPECT_EQ(settings.screenViewVerticalSensitivity, PlayerSettingSaveData::kMinSensitivity);
  EXPECT_EQ(settings.handleViewHorizontalSensitivity, 0.4f) << "a wrong type keeps the device's";
  EXPECT_EQ(settings.mouseViewVerticalSensitivity, PlayerSettingSaveData::kMinSensitivity);
  EXPECT_FALSE(settings.invertVertical);
  EXPECT_EQ(settings.handleDeadZone, PlayerSettingSaveData::kMaxDeadZone);
  // One capture spans the whole load, so the loop asks for each key by name; a single general
  // message would not be enough.
  for (const char* key : {"screenViewHorizontalSensitivity", "screenViewVerticalSensitivity",
                          "handleViewHorizontalSensitivity", "mouseViewVerticalSensitivity",
                          "invertVertical", "handleDeadZone"}) {
    SCOPED_TRACE(key);
    EXPECT_NE(repairs.Joined().find(key), std::string::npos) << repairs.Joined();
    EXPECT_TRUE(log.HasLineWith(LogLevel::Warning, {key}) || log.HasLineWith(LogLevel::Error, {key}));
  }
}

}  // namespace
