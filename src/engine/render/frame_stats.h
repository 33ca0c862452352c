#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Display frame durations for the developer overlay and the exit summary: a ring of the most
/// recent frames (for the graph) and a coarse histogram of every frame (for median and
/// 99th percentile over a whole run without storing it). No call allocates.
class FrameTimeStats {
 public:
  static constexpr int kRecentFrames = 240;
  static constexpr double kBucketMs = 0.1;  // histogram resolution
  static constexpr int kBuckets = 2000;     // up to 200 ms; longer frames land in the last

  /// Records one frame of `milliseconds` (negative or non-finite values are ignored).
  void Add(double milliseconds);
  std::int64_t count() const { return m_Count; }
  /// Percentile `p` in [0, 100] over every recorded frame, to kBucketMs; 0 when empty.
  double Percentile(double p) const;
  double Median() const { return Percentile(50.0); }
  double MeanMs() const { return m_Count ? m_TotalMs / static_cast<double>(m_Count) : 0.0; }
  /// Recent durations, oldest first, for a graph: `recentCount()` values from `recent()`
  /// starting at `recentStart()` and wrapping.
  const std::array<float, kRecentFrames>& recent() const { return m_Recent; }
  int recentStart() const { return m_RecentCount < kRecentFrames ? 0 : m_RecentNext; }
  int recentCount() const { return m_RecentCount; }
  /// The last recorded frame in ms (0 when none).
  float last() const;

 private:
  std::array<std::uint32_t, kBuckets> m_Histogram{};
  std::array<float, kRecentFrames> m_Recent{};
  std::int64_t m_Count = 0;
  double m_TotalMs = 0.0;
  int m_RecentNext = 0;
  int m_RecentCount = 0;
};

}  // namespace engine
