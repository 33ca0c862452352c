#include "engine/base/display_rate.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

using engine::DisplayRate;

void Frames(int count, double seconds) {
  for (int i = 0; i < count; ++i) DisplayRate::NoteFrame(seconds);
}

TEST(DisplayRate, ReadsTheRateOfEachWholeWindowOfRealTime) {
  DisplayRate::Reset();
  EXPECT_EQ(DisplayRate::FramesPerSecond(), 0.f) << "no reading before a window ends";
  Frames(14, 1.0 / 30.0);
  EXPECT_EQ(DisplayRate::FramesPerSecond(), 0.f);
  Frames(1, 1.0 / 30.0);
  EXPECT_NEAR(DisplayRate::FramesPerSecond(), 30.f, 0.01f);
  // A reading holds until the next window ends, then follows the display.
  Frames(40, 1.0 / 144.0);
  EXPECT_NEAR(DisplayRate::FramesPerSecond(), 30.f, 0.01f);
  Frames(40, 1.0 / 144.0);
  EXPECT_NEAR(DisplayRate::FramesPerSecond(), 144.f, 0.5f);
  // A stall closes the window it falls in and drags that reading down.
  Frames(1, 2.0);
  EXPECT_LT(DisplayRate::FramesPerSecond(), 5.f);
}

TEST(DisplayRate, NonsenseGapsAreIgnored) {
  DisplayRate::Reset();
  for (double gap :
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    DisplayRate::NoteFrame(gap);
  }
  EXPECT_EQ(DisplayRate::FramesPerSecond(), 0.f);
  Frames(30, 1.0 / 60.0);
  EXPECT_NEAR(DisplayRate::FramesPerSecond(), 60.f, 0.01f);
}

}  // namespace
