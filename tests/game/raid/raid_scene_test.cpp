/*
 * Checks how the raid controls layout is read from JSON, both from the shipped file and from text
 * given in the test. Load and Parse always hand back a layout, and errorCount tells how much of it
 * was refused. A caller therefore has to look at the count as well as at the entries that
 * survived.
 */
#include "game/raid/raid_scene.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::RaidControlsLayout;

TEST(RaidControlsLayout, TheShippedLayoutHasEveryControlOnce) {
  const RaidControlsLayout layout =
      RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
  EXPECT_EQ(layout.errorCount, 0);
  ASSERT_EQ(layout.sticks.size(), 3u);
  ASSERT_EQ(layout.buttons.size(), 6u);
  for (game::StickType type :
       {game::StickType::Move, game::StickType::Fire, game::StickType::View}) {
    int found = 0;
    for (const auto& stick : layout.sticks) found += stick.type == type ? 1 : 0;
    EXPECT_EQ(found, 1) << static_cast<int>(type);
  }
  // The index relies on the order of the sticks in the shipped JSON, so moving the entries there
  // breaks these lines even if the controls stay the same.
  const auto& move = layout.sticks[1];
  EXPECT_EQ(move.type, game::StickType::Move);
  EXPECT_TRUE(move.dynamic);
  EXPECT_FALSE(move.pad);
  EXPECT_EQ(move.base, glm::vec2(260.f, 260.f));
}

TEST(RaidControlsLayout, BadEntriesAreNamedAndSkipped) {
  testing_support::LogCapture log;
  const RaidControlsLayout layout = RaidControlsLayout::Parse(R"({
    "sticks": [
      {"type": "Jump", "area": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
      {"type": "Move", "area": {"anchorMin": [0.5, 0], "anchorMax": [0.2, 1]}},
      {"type": "View", "area": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "maxLenght": 3}
    ],
    "buttons": [
      {"type": "Aim"},
      {"type": "Jump", "center": [10, 10], "diameter": -4}
    ]})");
  // The four are the unknown stick type, the area whose anchorMin.x 0.5 exceeds its anchorMax.x
  // 0.2, the button without a center, and the diameter of -4. The misspelt key only warns, so View
  // survives.
  EXPECT_EQ(layout.errorCount, 4);
  ASSERT_EQ(layout.sticks.size(), 1u);
  EXPECT_EQ(layout.sticks[0].type, game::StickType::View);
  ASSERT_EQ(layout.buttons.size(), 1u);
  EXPECT_FLOAT_EQ(layout.buttons[0].diameter, 120.f) << "a bad diameter keeps the default";
  bool namedFileAndKey = false;
  bool warnedTypo = false;
  for (const auto& line : log.Lines()) {
    namedFileAndKey |= line.text.find("data/ui/raid_controls.json: sticks[0].type") == 0;
    warnedTypo |=
        line.level == engine::LogLevel::Warning && line.text.find("maxLenght") != std::string::npos;
  }
  EXPECT_TRUE(namedFileAndKey);
  EXPECT_TRUE(warnedTypo);
}

TEST(RaidControlsLayout, AnUnreadableFileCountsAsBroken) {
  testing_support::LogCapture log;
  EXPECT_GT(RaidControlsLayout::Parse("{ not json").errorCount, 0);
  EXPECT_GT(RaidControlsLayout::Load("/nonexistent/raid_controls.json").errorCount, 0);
}

}  // namespace
