/*
 * Holds the random generator to fixed output for fixed seeds, then checks bounds, distribution and
 * shuffling. Each draw advances the generator's state, so the order of calls is part of every
 * pinned sequence. Seeds are constants throughout, which makes even the statistical checks give
 * the same result on each run.
 */
#include "engine/base/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Random;

// Replays and saved seeds depend on these numbers: a change here breaks every recorded run.
// They were checked against an independent implementation of the documented seeding.
TEST(Random, FixedSeedsGivePinnedSequences) {
  Random plain(12345);
  for (std::uint32_t want : {0x6ccdf691u, 0x6d3fe79du, 0x3b35083du, 0x67b85189u})
    EXPECT_EQ(plain.NextUInt(), want);

  Random derived = Random::Derive(7, "EnemySpawn");
  for (std::uint32_t want : {0x75603927u, 0xb9be982du, 0xe7624ecbu, 0x40a9e4beu})
    EXPECT_EQ(derived.NextUInt(), want);

  // Float and integer draws share one stream, so moving or adding a call here changes each value
  // after it.
  Random mixed(1);
  EXPECT_FLOAT_EQ(mixed.Value(), 0.321438134f);
  EXPECT_FLOAT_EQ(mixed.Value(), 0.00618863106f);
  EXPECT_FLOAT_EQ(mixed.Value(), 0.904653966f);
  EXPECT_EQ(mixed.Range(-5, 5), -2);
  EXPECT_EQ(mixed.Range(-5, 5), 4);
  EXPECT_EQ(mixed.Range(-5, 5), -1);

  EXPECT_EQ(engine::Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(engine::Fnv1a64("EnemySpawn"), 0xf327633fd915018eull);
}

TEST(Random, DerivedStreamsDifferByNameAndSeedAndRepeat) {
  // Takes the generator by value, so the four draws advance a copy.
  auto firstDraws = [](Random r) {
    std::array<std::uint32_t, 4> out{};
    for (auto& v : out) v = r.NextUInt();
    return out;
  };
  auto spawn = firstDraws(Random::Derive(99, "spawn"));
  EXPECT_EQ(spawn, firstDraws(Random::Derive(99, "spawn")));
  EXPECT_NE(spawn, firstDraws(Random::Derive(99, "loot")));
  EXPECT_NE(spawn, firstDraws(Random::Derive(100, "spawn")));
  EXPECT_NE(firstDraws(Random::Derive(0, "")), firstDraws(Random(0)));
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random r(2024);
  std::array<int, 7> histogram{};
  for (int i = 0; i < 70000; ++i) {
    float v = r.Value();
    ASSERT_TRUE(v >= 0.f && v < 1.f) << v;
    float f = r.Range(-30.f, 30.f);
    ASSERT_TRUE(f >= -30.f && f < 30.f) << f;
    // The upper bound is excluded, so results run from 3 to 9 and n - 3 indexes the seven bins.
    // The assertion must come before the increment, as a stray value would write outside the
    // array.
    int n = r.Range(3, 10);
    ASSERT_TRUE(n >= 3 && n < 10) << n;
    ++histogram[n - 3];
  }
  for (int count : histogram) EXPECT_NEAR(count, 10000, 500);  // ~5 standard deviations

  // An empty or reversed range returns its first argument, for floats and integers alike.
  EXPECT_EQ(r.Range(5.f, 5.f), 5.f);
  EXPECT_EQ(r.Range(5.f, 1.f), 5.f);
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(4, -2), 4);
  EXPECT_EQ(r.Range(7, 8), 7);
  int wide = r.Range(INT32_MIN, INT32_MAX);  // a span that does not fit an int
  EXPECT_LT(wide, INT32_MAX);
  // The bounds are so close that scaling a draw can round up to the upper one, which must still be
  // excluded.
  EXPECT_LT(r.Range(1e30f, 1e30f * 1.0000001f), 1e30f * 1.0000001f);
  EXPECT_FALSE(r.Chance(0.f));
  EXPECT_TRUE(r.Chance(1.f));
}

TEST(Random, GeometricSamplesHaveTheRightShape) {
  Random r(5);
  float maxDisc = 0.f, maxBall = 0.f;
  glm::vec3 meanDirection(0.f);
  for (int i = 0; i < 5000; ++i) {
    glm::vec2 c = r.InsideUnitCircle();
    maxDisc = std::fmax(maxDisc, c.x * c.x + c.y * c.y);
    glm::vec3 b = r.InsideUnitSphere();
    maxBall = std::fmax(maxBall, b.x * b.x + b.y * b.y + b.z * b.z);
    glm::vec3 d = r.OnUnitSphere();
    ASSERT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.f, 1e-5f);
    // Adding each direction divided by the sample count builds the mean. Even directions cancel
    // out: one component strays by about 0.008, far inside the 0.05 allowed.
    meanDirection += d / 5000.f;
  }
  EXPECT_LE(maxDisc, 1.f);
  // The lower limit shows that samples reach close to the rim instead of bunching near the centre.
  EXPECT_GT(maxDisc, 0.95f);
  EXPECT_LE(maxBall, 1.f);
  EXPECT_GT(maxBall, 0.95f);
  EXPECT_NEAR(meanDirection.x, 0.f, 0.05f);
  EXPECT_NEAR(meanDirection.y, 0.f, 0.05f);
  EXPECT_NEAR(meanDirection.z, 0.f, 0.05f);
}

TEST(Random, ShuffleIsARepeatablePermutation) {
  std::vector<int> a(20), b(20);
  std::iota(a.begin(), a.end(), 0);
  std::iota(b.begin(), b.end(), 0);
  Random ra(3), rb(3);
  ra.Shuffle(a);
  // Equal seeds must give equal orders whether the container or a span over it is passed.
  rb.Shuffle(std::span<int>(b));
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(20);
  std::iota(identity.begin(), identity.end(), 0);
  // Sorting back to 0..19 proves that no element was lost or doubled; the next check proves that
  // the order did change.
  EXPECT_EQ(sorted, identity);
  EXPECT_NE(a, identity);
  std::array<int, 0> empty{};
  // With no elements, an unsigned size minus one would wrap around, so the empty case needs to
  // pass through quietly.
  ra.Shuffle(empty);
}

}  // namespace
