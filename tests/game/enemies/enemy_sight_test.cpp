/*
 * Puts points around one enemy at the origin through EnemySight::Sees and compares each answer
 * with a table.
 */
#include "game/enemies/enemy_sight.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The cone and the height rule, seen from the feet of an enemy facing +Z with a 120° cone.
TEST(EnemySight, ConeAndHeightRule) {
  // A 120° cone reaches 60° to either side, so 60° is seen and 61° is not.
  const game::EnemySight sight{glm::vec3(0.f), {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f}, 120.f};
  // Yaw 0 lies along +Z and yaw 90 along +X; metres is the horizontal distance, with height added
  // on top.
  const auto at = [](float yawDegrees, float metres, float height) {
    const float yaw = yawDegrees * 3.14159265f / 180.f;
    return glm::vec3(std::sin(yaw) * metres, height, std::cos(yaw) * metres);
  };
  struct Case {
    const char* what;
    glm::vec3 where;
    bool seen;
  };
  const Case cases[] = {
      {"dead ahead", at(0.f, 5.f, 0.f), true},
      {"on the cone's edge", at(60.f, 5.f, 0.f), true},
      {"on the other edge", at(-60.f, 5.f, 0.f), true},
      {"a degree outside", at(61.f, 5.f, 0.f), false},
      {"behind", at(180.f, 2.f, 0.f), false},
      {"2 m up", at(0.f, 5.f, 2.f), true},
      {"2.5 m up, close", at(0.f, 1.f, 2.5f), false},
      {"2.5 m down, close", at(0.f, 1.f, -2.5f), false},
      {"straight overhead", glm::vec3(0.f, 1.5f, 0.f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sight.Sees(c.where), c.seen);
  }
}

}  // namespace
