#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/platform/fixed_step_clock.h"

namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs frames that take `draw` seconds each and returns when each one started.
std::vector<double> FrameStarts(engine::FramePacer& pacer, const std::vector<double>& draw) {
  std::vector<double> starts;
  double now = 0.0;
  for (double seconds : draw) {
    starts.push_back(now);
    now += seconds;
    now += pacer.WaitAfterFrame(now);
  }
  return starts;
}

TEST(FramePacer, KeepsTheDisplayCadenceAndRestartsItAfterALateFrame) {
  struct Case {
    const char* what;
    std::vector<double> draw;    // seconds each frame takes to draw
    std::vector<double> starts;  // when each frame starts, in periods
  };
  const double p = kPeriod;
  const Case cases[] = {
      {"fast frames wait for the display",
       {0.1 * p, 0.1 * p, 0.3 * p, 0.1 * p},
       {0, 0.1, 1.1, 2.1}},
      {"slow frames never wait", {1.5 * p, 1.5 * p, 1.5 * p}, {0, 1.5, 3.0}},
      {"a frame a little late keeps the cadence",
       {0.1 * p, 0.1 * p, 1.5 * p, 0.1 * p, 0.1 * p},
       {0, 0.1, 1.1, 2.6, 3.1}},
      {"a late frame is not made up with a burst",
       {0.1 * p, 0.1 * p, 2.5 * p, 0.1 * p, 0.1 * p},
       {0, 0.1, 1.1, 3.6, 4.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::FramePacer pacer(kPeriod);
    const std::vector<double> got = FrameStarts(pacer, c.draw);
    ASSERT_EQ(got.size(), c.starts.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.starts[i] * p, 1e-9) << i;
  }
}

TEST(FramePacer, OffOrConfusedClocksNeverWait) {
  engine::FramePacer off(0.0);
  EXPECT_EQ(off.WaitAfterFrame(1.0), 0.0);
  EXPECT_EQ(off.WaitAfterFrame(1.001), 0.0);

  engine::FramePacer pacer(kPeriod);
  EXPECT_EQ(pacer.WaitAfterFrame(10.0), 0.0);
  EXPECT_EQ(pacer.WaitAfterFrame(5.0), 0.0) << "the clock went back: start again";
  EXPECT_NEAR(pacer.WaitAfterFrame(5.0 + 0.25 * kPeriod), 0.75 * kPeriod, 1e-9);
  EXPECT_EQ(pacer.WaitAfterFrame(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(FramePacer, RefreshRatesOutsideReasonGiveTheDefault) {
  struct Case {
    int hz;
    double period;
  };
  const Case cases[] = {{144, 1.0 / 144}, {20, 1.0 / 20}, {0, 1.0 / 60},
                        {-5, 1.0 / 60},   {10, 1.0 / 60}, {100000, 1.0 / 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_DOUBLE_EQ(engine::FramePacer::PeriodForRefreshRate(c.hz), c.period);
  }
}

// What the window sees: fast frames paced to a 60 Hz display with 60 Hz logic run one tick
// per frame, where unpaced they would draw several frames for each tick.
TEST(FramePacer, PacedFramesRunOneLogicTickEach) {
  engine::FramePacer pacer(engine::FramePacer::PeriodForRefreshRate(60));
  engine::FixedStepClock clock(1.0 / 60.0, 4);
  double now = 0.0, frameStart = 0.0;
  long long ticks = 0;
  const int frames = 600;
  for (int frame = 0; frame < frames; ++frame) {
    const double start = now;
    ticks += clock.Advance(frame == 0 ? clock.step() : start - frameStart);
    frameStart = start;
    now += 0.2 / 60.0;  // drawing takes a fifth of a frame
    now += pacer.WaitAfterFrame(now);
  }
  EXPECT_NEAR(static_cast<double>(ticks) / frames, 1.0, 0.01);
}

}  // namespace
