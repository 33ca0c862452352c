/*
 * Checks that FixedStepClock turns uneven display frame times into whole logic ticks: Advance
 * takes the real seconds of a frame, returns the ticks to run and keeps the remainder for the next
 * call.
 */
#include "engine/platform/fixed_step_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FixedStepClock, RunsWholeTicksAndCarriesTheRest) {
  struct Case {
    const char* what;
    std::vector<double> frames;  // real seconds per display frame
    std::vector<int> ticks;
  };
  const double step = 1.0 / 60.0;
  // With frames of 0.7 step the sum goes 0.7, 1.4, 1.1, 0.8, a whole step being taken out by each
  // tick. The one-second stall is worth 60 ticks but yields 4, and the surplus is dropped.
  const Case cases[] = {
      {"60 Hz display", {step, step, step}, {1, 1, 1}},
      {"120 Hz display", {step / 2, step / 2, step / 2, step / 2}, {0, 1, 0, 1}},
      {"30 Hz display", {2 * step, 2 * step}, {2, 2}},
      {"uneven frames carry", {0.7 * step, 0.7 * step, 0.7 * step, 0.7 * step}, {0, 1, 1, 0}},
      {"a stall is capped", {1.0, step}, {4, 1}},
      {"bad times count as nothing", {-1.0, 0.0, step}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::FixedStepClock clock(step, 4);
    std::vector<int> got;
    for (double frame : c.frames) got.push_back(clock.Advance(frame));
    EXPECT_EQ(got, c.ticks);
    EXPECT_GE(clock.pending(), 0.0);
    EXPECT_LT(clock.pending(), step);
  }
}

TEST(FixedStepClock, LongRunsKeepRealTime) {
  engine::FixedStepClock clock(1.0 / 60.0, 4);
  long long ticks = 0;
  for (int i = 0; i < 7200; ++i) ticks += clock.Advance(1.0 / 144.0);  // 50 s at 144 Hz
  EXPECT_NEAR(static_cast<double>(ticks), 3000.0, 1.0);
  EXPECT_EQ(clock.droppedTicks(), 0);
}

}  // namespace
