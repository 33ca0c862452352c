#include "engine/input/screen_mapping.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using engine::ScreenMapping;

class ScreenMappingTest : public testing::Test {
 protected:
  ~ScreenMappingTest() override { ScreenMapping::Reset(); }
};

TEST_F(ScreenMappingTest, SafeAreaInsetsHoldThroughEveryResize) {
  ScreenMapping::SetSafeAreaInsets({90.f, 10.f, 60.f, 30.f});  // left, top, right, bottom
  ScreenMapping::SetPixelSize({2400.f, 1080.f});
  const ScreenMapping& screen = ScreenMapping::Current();
  EXPECT_EQ(screen.safeAreaMin, glm::vec2(90.f, 30.f));
  EXPECT_EQ(screen.safeAreaMax, glm::vec2(2340.f, 1070.f));
  ScreenMapping::SetPixelSize({1600.f, 720.f});
  EXPECT_EQ(screen.safeAreaMin, glm::vec2(90.f, 30.f));
  EXPECT_EQ(screen.safeAreaMax, glm::vec2(1540.f, 710.f));
}

TEST_F(ScreenMappingTest, ImpossibleInsetsAndDensitiesAreNotBelieved) {
  testing_support::LogCapture log;
  ScreenMapping::SetPixelSize({1600.f, 720.f});
  // Insets leaving less than half the screen are a mistake, not a notch: that axis stays whole.
  ScreenMapping::SetSafeAreaInsets({500.f, 0.f, 400.f, 0.f});
  const ScreenMapping& screen = ScreenMapping::Current();
  EXPECT_EQ(screen.safeAreaMin.x, 0.f);
  EXPECT_EQ(screen.safeAreaMax.x, 1600.f);
  ScreenMapping::SetSafeAreaInsets({-5.f, 0.f, 0.f, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(screen.safeAreaInsets.x, 500.f) << "a refused set keeps the previous insets";
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  for (float dpi : {0.f, -3.f, 20000.f, std::numeric_limits<float>::infinity()}) {
    ScreenMapping::SetDensity(dpi);
    EXPECT_EQ(screen.pixelsPerMillimetre, 0.f) << dpi;
  }
  EXPECT_EQ(screen.MillimetresToReference(2.f, 7.f), 7.f);
}

TEST_F(ScreenMappingTest, InsetsAreReadFromTheirSettingText) {
  EXPECT_EQ(ScreenMapping::ParseInsets("88,0, 88 ,24"), glm::vec4(88.f, 0.f, 88.f, 24.f));
  EXPECT_EQ(ScreenMapping::ParseInsets("0.5,0,0,0"), glm::vec4(0.5f, 0.f, 0.f, 0.f));
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,3,-4", "a,b,c,d", "1;2;3;4", "1,2,3,4x",
                          "1e9,0,0,0", "nan,0,0,0"}) {
    EXPECT_FALSE(ScreenMapping::ParseInsets(bad)) << bad;
  }
}

TEST_F(ScreenMappingTest, MillimetresFollowTheDensityExceptUnderAReplay) {
  ScreenMapping::SetPixelSize({1920.f, 1080.f});
  ScreenMapping::SetDensity(254.f);  // 10 pixels per millimetre
  const ScreenMapping& screen = ScreenMapping::Current();
  EXPECT_FLOAT_EQ(screen.MillimetresToReference(2.f, 0.f), 20.f);
  ScreenMapping::SetPixelSize({3840.f, 2160.f});  // twice the pixels per reference unit
  EXPECT_FLOAT_EQ(screen.MillimetresToReference(2.f, 0.f), 10.f);
  ScreenMapping::SetLockToReference(true);
  EXPECT_FLOAT_EQ(screen.MillimetresToReference(2.f, 3.f), 3.f)
      << "a replay plays the same gestures on any screen";
}

}  // namespace
