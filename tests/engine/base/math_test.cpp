/*
 * Pins the conventions of the scalar, vector and quaternion helpers with hand-checkable values:
 * degrees for angles, y up, z forward, and defined answers for zero-length or otherwise degenerate
 * input. Two assertion helpers carry most geometric checks, one comparing vectors by component and
 * one comparing rotations by the angle between them. The SmoothDamp tests step a follower frame by
 * frame, handing its rate back in by reference, because position and rate together form the
 * filter's state.
 */
#include "engine/base/math.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using engine::Mathf;
using engine::Quat;
using engine::Vector2;
using engine::Vector3;

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float tol = kTol) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
      std::fabs(got.z - want.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
         << want.y << ", " << want.z << ")";
}

// Rotations are equal when they turn every vector alike (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const glm::quat& got, const glm::quat& want) {
  float degrees = Quat::Angle(got, want);
  // As in Near, a NaN angle fails this test and falls through to the failure. Euler angles are
  // worked out just for the message, since different triples can describe one rotation.
  if (degrees < 0.02f) return ::testing::AssertionSuccess();
  glm::vec3 e = Quat::ToEuler(got), w = Quat::ToEuler(want);
  return ::testing::AssertionFailure()
         << "rotations differ by " << degrees << " degrees: got euler (" << e.x << ", " << e.y
         << ", " << e.z << "), want (" << w.x << ", " << w.y << ", " << w.z << ")";
}

TEST(MathfAngles, WrapDeltaAndMoveTowardsAngle) {
  struct Case {
    float in, out;
  };
  // The wrapped range is (-180, 180]: both 180 and -180 give 180, and 540 - 360 gives 180 too.
  constexpr Case kWrap[] = {{190.f, -170.f}, {360.f, 0.f},   {-190.f, 170.f}, {180.f, 180.f},
                            {-180.f, 180.f}, {540.f, 180.f}, {-720.f, 0.f},   {45.f, 45.f}};
  for (Case c : kWrap) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(Mathf::WrapAngle(c.in), c.out, kTol);
  }
  // The difference takes the short way across the 360 seam: from 350 to 10 is +20, not -340.
  EXPECT_NEAR(Mathf::DeltaAngle(350.f, 10.f), 20.f, kTol);
  EXPECT_NEAR(Mathf::DeltaAngle(10.f, 350.f), -20.f, kTol);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f, kTol);
  // A step of 30 exceeds the remaining 20, so the result is the target exactly as passed, 10 and
  // not 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.f, 10.f, 30.f), 10.f);
}

TEST(MathfScalars, InterpolationAndRanges) {
  // Lerp clamps its factor, so 1.5 acts as 1 and gives 4; the unclamped form extrapolates to 2 + 2
  // * 1.5 = 5.
  EXPECT_EQ(Mathf::Lerp(2.f, 4.f, 1.5f), 4.f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.f, 4.f, 1.5f), 5.f);
  EXPECT_EQ(Mathf::InverseLerp(2.f, 4.f, 3.f), 0.5f);
  // Equal ends would divide by zero, so the answer is defined as 0.
  EXPECT_EQ(Mathf::InverseLerp(2.f, 2.f, 3.f), 0.f);
  // A descending range is allowed: (5 - 4) / (2 - 4) = -0.5, which clamps to 0.
  EXPECT_EQ(Mathf::InverseLerp(4.f, 2.f, 5.f), 0.f);
  // Unlike the remainder of std::fmod, the result is never negative here: -1 wraps to 2.
  EXPECT_NEAR(Mathf::Repeat(-1.f, 3.f), 2.f, kTol);
  EXPECT_NEAR(Mathf::Repeat(7.f, 3.f), 1.f, kTol);
  // With length 2 the motion repeats every 4: 3 is on the way back, 4 - 3 = 1, and 5 is on the way
  // out again, 5 - 4 = 1.
  EXPECT_NEAR(Mathf::PingPong(3.f, 2.f), 1.f, kTol);
  EXPECT_NEAR(Mathf::PingPong(5.f, 2.f), 1.f, kTol);
  EXPECT_EQ(Mathf::MoveTowards(0.f, 10.f, 3.f), 3.f);
  EXPECT_EQ(Mathf::MoveTowards(9.f, 10.f, 3.f), 10.f);
  EXPECT_EQ(Mathf::MoveTowards(0.f, -10.f, 3.f), -3.f);
  // Zero counts as positive, so multiplying by Sign cannot wipe out a value.
  EXPECT_EQ(Mathf::Sign(0.f), 1.f);
  EXPECT_EQ(Mathf::Sign(-0.5f), -1.f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
  // A tolerance scaled by the operands shrinks to nothing at zero, so equal zeros need to pass as
  // well.
  EXPECT_TRUE(Mathf::Approximately(0.f, 0.f));
}

TEST(QuatEuler, FollowsWorldConventions) {
  // Yaw turns forward to the right, pitch turns it down, roll turns right towards up.
  EXPECT_TRUE(Near(Quat::Euler(0, 90, 0) * Vector3::kForward, {1, 0, 0}));
  EXPECT_TRUE(Near(Quat::Euler(90, 0, 0) * Vector3::kForward, {0, -1, 0}));
  EXPECT_TRUE(Near(Quat::Euler(0, 0, 90) * Vector3::kRight, {0, 1, 0}));
  // Order Z, then X, then Y: the pitch is applied before the yaw carries it round.
  float h = std::sqrt(0.5f);
  // Pitch takes forward to (0, -h, h), then yaw swings its z part onto x. In the other order,
  // forward would already lie on the pitch axis and end at (1, 0, 0).
  EXPECT_TRUE(Near(Quat::Euler(45, 90, 0) * Vector3::kForward, {h, -h, 0}));
  EXPECT_TRUE(Near(Quat::Euler(0, 90, 90) * Vector3::kUp, {0, 0, 1}));
  // The axis need not have unit length, and a zero axis gives the identity.
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(90, {0, 2, 0}), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(30, {0, 0, 0}), Quat::kIdentity));
}

TEST(QuatEuler, ToEulerInvertsEulerInPositiveDegrees) {
  struct Case {
    glm::vec3 in, out;
  };
  // Angles come back in [0, 360), so -10 returns as 350 and 370 as 10.
  const Case kCases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{-10, 370, 30}, {350, 10, 30}},
      {{30, -45, -60}, {30, 315, 300}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-80, 200, 170}, {280, 200, 170}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
    glm::vec3 got = Quat::ToEuler(Quat::Euler(c.in));
    EXPECT_TRUE(Near(got, c.out, 0.02f));
  }
  // Pitch stops at 85 either side, clear of the poles where yaw and roll merge; that case is
  // tested separately below.
  for (float x = -85; x <= 85; x += 17)
    for (float y = -180; y < 180; y += 37)
      for (float z = -180; z < 180; z += 41) {
        glm::quat q = Quat::Euler(x, y, z);
        glm::vec3 e = Quat::ToEuler(q);
        ASSERT_TRUE(SameRotation(Quat::Euler(e), q)) << x << " " << y << " " << z;
        // The strict upper bound matters in float: a tiny negative angle plus 360 rounds to 360
        // itself.
        ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
      }
  // Straight down: roll and yaw share an axis, the rotation must still survive the round trip.
  glm::quat down = Quat::Euler(90, 30, 20);
  EXPECT_TRUE(SameRotation(Quat::Euler(Quat::ToEuler(down)), down));
}

TEST(QuatLookRotation, MatchesEulerAndHandlesDegenerateInput) {
  EXPECT_TRUE(SameRotation(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0)));
  // Positive roll turns up towards -x, so an up hint of +x means a roll of -90. The forward length
  // of 5 plays no part.
  EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 0, 5}, {1, 0, 0}), Quat::Euler(0, 0, -90)));
  // Without a direction to look along, the result is the identity.
  EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 0, 0}), Quat::kIdentity));
  // Looking straight up leaves the roll undetermined by a vertical up, so the check covers just
  // where forward ends.
  glm::quat straightUp = Quat::LookRotation({0, 3, 0});
  EXPECT_TRUE(Near(straightUp * Vector3::kForward, {0, 1, 0}));
  glm::vec3 f = Vector3::Normalize({0.3f, -0.4f, 0.8f});
  glm::quat q = Quat::LookRotation(f, {0, 1, 0});
  EXPECT_TRUE(Near(q * Vector3::kForward, f));
  EXPECT_NEAR((q * Vector3::kRight).y, 0.f, kTol);  // no roll with a world up
}

TEST(QuatInterpolation, SlerpAngleRotateTowardsFromTo) {
  glm::quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Angle(a, b), 90.f, 0.01f);
  // Negating a quaternion leaves the rotation unchanged, so the angle must ignore the overall
  // sign. Slerp needs the same care: without a sign flip, halfway to -b would be a yaw of -135
  // instead of 45.
  EXPECT_NEAR(Quat::Angle(b, -b), 0.f, 0.01f);
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Euler(0, 45, 0)));  // short arc
  // Slerp stops at b when the factor passes 1, while the unclamped form carries on to twice the
  // turn, 180 degrees.
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2.f), b));
  EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2.f), Quat::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 10.f), Quat::Euler(0, 10, 0)));
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 100.f), b));
  EXPECT_TRUE(SameRotation(Quat::Inverse(b) * b, Quat::kIdentity));

  // Two of the pairs are exactly opposite, where the cross product vanishes and yields no axis.
  // Many half turns are then valid, so the loop checks where the first vector lands, not which
  // rotation was chosen.
  const glm::vec3 kPairs[][2] = {{{1, 0, 0}, {0, 0, 2}},
                                 {{0, 1, 0}, {0, -1, 0}},
                                 {{1, 2, 3}, {-1, -2, -3}},
                                 {{0.2f, -1, 0.5f}, {3, 1, -2}}};
  for (const auto& p : kPairs) {
    glm::vec3 got = Quat::FromToRotation(p[0], p[1]) * Vector3::Normalize(p[0]);
    EXPECT_TRUE(Near(got, Vector3::Normalize(p[1])));
  }
}

TEST(Vector3Helpers, ProjectionsAnglesAndSteps) {
  // The normal has length 2, so the projection must allow for its length. A zero normal defines no
  // plane and leaves the vector as it was.
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3}));
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}));
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 0, 0}), {0, 0, 0}));
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 3}), 90.f, 0.01f);
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 0, 3}), 0.f);
  // The sign follows the axis as yaw does: forward to right about up is positive, and swapping the
  // vectors negates it.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::kForward, Vector3::kRight, Vector3::kUp), 90.f, 0.01f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::kRight, Vector3::kForward, Vector3::kUp), -90.f, 0.01f);
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 3), {0, 0, 10}));
  // The length is 5, so a limit of 2.5 halves the vector; a limit of 6 leaves it alone.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 6), {0, 3, 4}));
}

TEST(Vector3Helpers, SlerpTurnsDirectionAndBlendsLength) {
  float h = std::sqrt(0.5f);
  // Direction and length blend apart: halfway, the direction has turned 45 degrees and the length
  // is (2 + 4) / 2 = 3.
  EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f), glm::vec3(h, 0, h) * 3.f));
  EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 7.f), {0, 0, 4}));
  // A zero vector has no direction to turn from, so the blend is linear: a quarter of 4 is 1.
  EXPECT_TRUE(Near(Vector3::Slerp({0, 0, 0}, {0, 0, 4}, 0.25f), {0, 0, 1}));
  glm::vec3 half = Vector3::Slerp({0, 0, 1}, {0, 0, -1}, 0.5f);  // opposite: some perpendicular
  EXPECT_NEAR(std::sqrt(Vector3::SqrMagnitude(half)), 1.f, kTol);
  EXPECT_NEAR(half.z, 0.f, kTol);
}

TEST(SmoothDamp, FollowsTheCriticallyDampedFormula) {
  // Reference values of the filter computed independently in double precision.
  const float kExpected[][2] = {
      {0.0559201f, 6.6293866f}, {0.2104122f, 11.866167f}, {0.4421529f, 15.929745f}};
  // The rates must survive between calls, since each step reads the old rate and writes the new
  // one. The vector version runs alongside on z and must match the scalar.
  float x = 0.f, v = 0.f;
  glm::vec3 p(0.f), pv(0.f);
  for (const auto& want : kExpected) {
    x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, 1.f / 60.f);
    p = Vector3::SmoothDamp(p, {0.f, 0.f, 10.f}, pv, 0.3f, 1.f / 60.f);
    EXPECT_NEAR(x, want[0], 1e-4f);
    EXPECT_NEAR(v, want[1], 1e-3f);
    EXPECT_TRUE(Near(p, {0, 0, want[0]}));
    EXPECT_TRUE(Near(pv, {0, 0, want[1]}, 1e-3f));
  }
  // Run to rest: no overshoot on the way, and the rate dies with the motion.
  for (int i = 0; i < 600; ++i) {
    x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, 1.f / 60.f);
    ASSERT_LE(x, 10.f);
  }
  EXPECT_NEAR(x, 10.f, 1e-3f);
  EXPECT_NEAR(v, 0.f, 1e-3f);
}

// A rate of 100 would carry the value far past 1 in this step. The result must then equal the
// target exactly and the rate drop to 0, or the next frame would push on beyond it.
TEST(SmoothDamp, OvershootLandsOnTargetWithZeroRate) {
  float v = 100.f;
  EXPECT_EQ(Mathf::SmoothDamp(0.f, 1.f, v, 0.3f, 0.1f), 1.f);
  EXPECT_EQ(v, 0.f);
  glm::vec3 pv(0.f, 0.f, 100.f);
  glm::vec3 target(0.f, 0.f, 1.f);
  EXPECT_EQ(Vector3::SmoothDamp(glm::vec3(0.f), target, pv, 0.3f, 0.1f), target);
  EXPECT_EQ(pv, glm::vec3(0.f));
}

TEST(SmoothDamp, FrozenFrameChangesNothing) {
  // A paused world has a frame time of 0; the follower must neither move nor turn its rate into
  // NaN (which would then poison every later frame).
  float v = 3.f;
  EXPECT_EQ(Mathf::SmoothDamp(2.f, 5.f, v, 0.2f, 0.f), 2.f);
  EXPECT_EQ(v, 3.f);
  v = 0.f;
  EXPECT_EQ(Mathf::SmoothDamp(5.f, 5.f, v, 0.2f, 0.f), 5.f);
  EXPECT_EQ(v, 0.f);
  glm::vec3 pv(1.f, -2.f, 0.5f);
  // Smoothing time and frame time are both 0 here, and even a non-zero rate must come back
  // untouched.
  glm::vec3 p = Vector3::SmoothDamp({1.f, 2.f, 3.f}, {1.f, 2.f, 3.f}, pv, 0.f, 0.f);
  EXPECT_EQ(p, glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(pv, glm::vec3(1.f, -2.f, 0.5f));
  glm::vec2 qv(0.f);
  glm::vec2 q = Vector2::SmoothDamp({0.f, 0.f}, {1.f, 1.f}, qv, 0.05f, 0.f);
  EXPECT_FALSE(std::isnan(q.x) || std::isnan(qv.x));
  EXPECT_EQ(q, glm::vec2(0.f));
}

TEST(SmoothDamp, MaxSpeedCapsTheWholeVector) {
  // The cap applies to the length of the change, so the path keeps its direction; a cap per
  // component would bend it towards the diagonal.
  glm::vec2 p(0.f), v(0.f);
  const glm::vec2 target(10.f, 5.f);
  float maxStep = 0.f;
  for (int i = 0; i < 60; ++i) {
    glm::vec2 next = Vector2::SmoothDamp(p, target, v, 0.5f, 1.f / 60.f, 2.f);
    // Measures the length of the whole step, which is what the cap limits; a per-component cap
    // could exceed it on a diagonal.
    maxStep = std::fmax(maxStep, std::sqrt(Vector2::SqrMagnitude(next - p)));
    p = next;
  }
  EXPECT_NEAR(p.x, 2.f * p.y, 1e-3f);
  // Step length times 60 is speed, allowed 1% over the cap of 2 for rounding.
  EXPECT_LE(maxStep * 60.f, 2.f * 1.01f);
  // A follower that never moved would pass both checks above, so real progress is required too.
  EXPECT_GT(p.x, 1.f);
}

}  // namespace
