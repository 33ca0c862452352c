#include "engine/render/frame_stats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimeStats, PercentilesCoverTheWholeRun) {
  engine::FrameTimeStats stats;
  EXPECT_EQ(stats.Median(), 0.0);
  // 98 smooth frames of 10 ms and two hitches: the median ignores them, the 99th catches one.
  for (int i = 0; i < 98; ++i) stats.Add(10.0);
  stats.Add(50.0);
  stats.Add(400.0);  // beyond the histogram: counted in the last bucket
  stats.Add(-1.0);   // ignored
  EXPECT_EQ(stats.count(), 100);
  EXPECT_NEAR(stats.Median(), 10.0, 0.1);
  EXPECT_NEAR(stats.Percentile(98.0), 10.0, 0.1);
  EXPECT_NEAR(stats.Percentile(99.0), 50.0, 0.1);
  EXPECT_NEAR(stats.Percentile(100.0), 200.0, 0.1);
  EXPECT_NEAR(stats.MeanMs(), (980.0 + 450.0) / 100.0, 1e-9);
}

TEST(FrameTimeStats, RecentFramesWrapOldestFirst) {
  engine::FrameTimeStats stats;
  const int n = engine::FrameTimeStats::kRecentFrames + 5;
  for (int i = 0; i < n; ++i) stats.Add(static_cast<double>(i));
  EXPECT_EQ(stats.recentCount(), engine::FrameTimeStats::kRecentFrames);
  EXPECT_FLOAT_EQ(stats.recent()[static_cast<size_t>(stats.recentStart())], 5.f);
  EXPECT_FLOAT_EQ(stats.last(), static_cast<float>(n - 1));
}

}  // namespace
