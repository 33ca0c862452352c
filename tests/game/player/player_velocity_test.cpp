/*
 * Checks the player's velocity steps as plain functions, with no scene or engine behind them. A
 * step takes the current velocity and a frame time and returns the next velocity; GroundDamp also
 * carries a rate that the caller keeps between frames. Ground and slide steps replace the vertical
 * speed with the anti-bump value, while the air step leaves it alone.
 */
#include "game/player/player_velocity.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

namespace pv = game::player_velocity;

constexpr float kDt = 1.f / 60.f;
constexpr float kAntiBump = -2.f;  // m/s

void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(PlayerVelocity, GroundDampReachesTheTargetWithoutOvershootAndHoldsTheCapsuleDown) {
  glm::vec3 velocity{0.f, 5.f, 0.f};
  // This must live outside the loop: the damping continues from it on the next frame, and
  // resetting it would restart the motion each time.
  glm::vec3 rate{0.f};
  const glm::vec3 target{3.f, 7.f, 0.f};  // its height is ignored: the ground has none
  float previous = 0.f;
  for (int frame = 0; frame < 120; ++frame) {
    velocity = pv::GroundDamp(velocity, target, rate, 0.1f, kAntiBump, kDt);
    EXPECT_EQ(velocity.y, kAntiBump);
    EXPECT_GE(velocity.x, previous - 1e-5f);  // critically damped: never turns back
    EXPECT_LE(velocity.x, 3.f + 1e-4f);
    previous = velocity.x;
  }
  ExpectNear(velocity, {3.f, kAntiBump, 0.f});
  // A paused frame (dt 0) changes nothing but the held vertical.
  ExpectNear(pv::GroundDamp(velocity, {0.f, 0.f, 0.f}, rate, 0.1f, kAntiBump, 0.f), velocity);
}

TEST(PlayerVelocity, AirAndSlideSteps) {
  struct Case {
    const char* what;
    glm::vec3 got;
    glm::vec3 want;
  };
  const glm::vec3 v{4.f, -3.f, 0.f};
  // At 60 frames a second the air blend is 5/60 = 1/12, so x goes from 4 to 3.667 and z from 0 to
  // 0.5. A one-second step would give a factor of 5, which is capped at 1 to land on the wish
  // instead of beyond it.
  const Case cases[] = {
      {"no wish keeps the air velocity", pv::AirBlend(v, glm::vec3(0.f), 6.f, 5.f, kDt), v},
      {"a wish blends a twelfth of the way at 5/s", pv::AirBlend(v, {0.f, 0.f, 2.f}, 6.f, 5.f, kDt),
       {4.f - 4.f * (5.f / 60.f), -3.f, 6.f * (5.f / 60.f)}},
      {"a long step blends at most all the way",
       pv::AirBlend(v, {0.f, 9.f, 1.f}, 6.f, 5.f, 1.f), {0.f, -3.f, 6.f}},
      {"sliding sheds a tenth at 6/s", pv::SlideDecay(v, 6.f, kAntiBump, kDt),
       {4.f * 0.9f, kAntiBump, 0.f}},
      {"a long slide step stops", pv::SlideDecay(v, 6.f, kAntiBump, 1.f), {0.f, kAntiBump, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(c.got, c.want);
  }
}

TEST(PlayerVelocity, JumpInertiaIsKeptOnlyWhileSteeringRoughlyAlong) {
  const glm::vec3 forward{0.f, 0.f, 1.f};
  EXPECT_TRUE(pv::KeepsJumpInertia(forward, forward));
  // 45 degrees off still keeps the inertia and 90 degrees loses it, so the limit lies between the
  // two.
  EXPECT_TRUE(pv::KeepsJumpInertia(glm::normalize(glm::vec3(1.f, 0.f, 1.f)), forward));
  EXPECT_FALSE(pv::KeepsJumpInertia({1.f, 0.f, 0.f}, forward));
  EXPECT_FALSE(pv::KeepsJumpInertia(-forward, forward));
  EXPECT_EQ(pv::UnitOrZero(glm::vec3(1e-7f, 0.f, 0.f)), glm::vec3(0.f));
}

}  // namespace
