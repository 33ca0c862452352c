#include "game/player/gun_pose.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"

namespace {

engine::AnimatorStateInfo State(const char* name, float normalizedTime) {
  engine::AnimatorStateInfo state;
  state.shortNameHash = engine::Animator::StringToHash(name);
  state.normalizedTime = normalizedTime;
  return state;
}

// How far the drawn gun stands from its rest, in the clips the hands play; a clip that did not
// come back to rest would leave the sights off the crosshair after it.
TEST(GunPose, EachClipLeavesTheGunAtRestWhereItHandsOver) {
  struct Case {
    const char* state;
    float time;
    bool atRest;
  };
  const Case cases[] = {
      {"Idle", 0.5f, true},    {"Equip", 0.f, false},   {"Equip", 1.f, true},
      {"Unequip", 0.f, true},  {"Unequip", 1.f, false}, {"Reload", 0.f, true},
      {"Reload", 0.5f, false}, {"Reload", 1.f, true},   {"Fire", 0.f, false},
      {"Fire", 1.f, true},     {"Fire", 3.f, true},     {"Run", 0.4f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SCOPED_TRACE(c.time);
    const game::GunPose::Offset offset = game::GunPose::For(State(c.state, c.time));
    const float away = glm::length(offset.position) + glm::length(offset.eulerDegrees);
    if (c.atRest) {
      EXPECT_NEAR(away, 0.f, 1e-5f);
    } else {
      EXPECT_GT(away, 1.f);
    }
  }
  // Drawn from below: the gun starts low and comes up.
  EXPECT_LT(game::GunPose::For(State("Equip", 0.f)).position.y, -0.1f);
  EXPECT_GT(game::GunPose::For(State("Equip", 0.5f)).position.y,
            game::GunPose::For(State("Equip", 0.f)).position.y);
}

// The kick setting takes the shot's jolt out of the gun and leaves every other clip as it was.
TEST(GunPose, TheKickSettingScalesOnlyTheShotsJolt) {
  const auto away = [](const game::GunPose::Offset& offset) {
    return glm::length(offset.position) + glm::length(offset.eulerDegrees);
  };
  const float full = away(game::GunPose::For(State("Fire", 0.2f)));
  EXPECT_EQ(away(game::GunPose::For(State("Fire", 0.2f), 1.f)), full);
  EXPECT_NEAR(away(game::GunPose::For(State("Fire", 0.2f), 0.5f)), full * 0.5f, 1e-5f);
  EXPECT_EQ(away(game::GunPose::For(State("Fire", 0.2f), 0.f)), 0.f);
  EXPECT_EQ(away(game::GunPose::For(State("Reload", 0.5f), 0.f)),
            away(game::GunPose::For(State("Reload", 0.5f))));
}

}  // namespace
