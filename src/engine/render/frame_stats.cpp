/*
 * Folds each frame time into a fixed histogram, running totals and a ring of recent values, so a
 * percentile costs one scan of the buckets.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimeStats::Add(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0.0) return;
  // The min puts long frames in the last bucket: 16.67 ms gives 166, while 250 ms gives 2500 and
  // is held to 1999.
  int bucket = std::min(static_cast<int>(milliseconds / kBucketMs), kBuckets - 1);
  ++m_Histogram[static_cast<size_t>(bucket)];
  ++m_Count;
  m_TotalMs += milliseconds;
  m_Recent[static_cast<size_t>(m_RecentNext)] = static_cast<float>(milliseconds);
  m_RecentNext = (m_RecentNext + 1) % kRecentFrames;
  m_RecentCount = std::min(m_RecentCount + 1, kRecentFrames);
}

double FrameTimeStats::Percentile(double p) const {
  if (m_Count == 0) return 0.0;
  p = std::clamp(p, 0.0, 100.0);
  // Nearest rank: the smallest value with at least p% of the frames at or below it.
  auto rank = static_cast<std::int64_t>(std::ceil(p / 100.0 * static_cast<double>(m_Count)));
  // For p = 0 the rank would be 0, which even an empty first bucket satisfies; 1 selects the
  // shortest frame's bucket.
  rank = std::max<std::int64_t>(rank, 1);
  std::int64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += m_Histogram[static_cast<size_t>(b)];
    if (seen >= rank) return (b + 0.5) * kBucketMs;  // bucket centre
  }
  return (kBuckets - 0.5) * kBucketMs;
}

float FrameTimeStats::last() const {
  if (m_RecentCount == 0) return 0.f;
  // m_RecentNext is the slot written next, so the newest value sits one behind it; adding
  // kRecentFrames first turns slot 0 into 239 rather than -1.
  return m_Recent[static_cast<size_t>((m_RecentNext + kRecentFrames - 1) % kRecentFrames)];
}

}  // namespace engine
