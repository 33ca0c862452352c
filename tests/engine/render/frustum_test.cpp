/*
 * Tests spheres against the six planes of a view volume taken from a projection matrix. The cases
 * sit inside, outside and across the planes, since a sphere that only touches the volume must
 * still count as visible.
 */
#include "engine/render/frustum.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/trigonometric.hpp>

namespace {

// A camera at the origin looking along +Z (the world's forward), 90 degrees wide and high,
// seeing from 1 to 100 m.
TEST(Frustum, KeepsWhatTheCameraCanSeeAndDropsTheRest) {
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(90.f), 1.f, 1.f, 100.f);
  const engine::Frustum frustum = engine::Frustum::FromViewProjection(projection);
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool visible;
  };
  // At z = 10 the right edge is at x = 10. The sphere at 10.6 is 0.6 / sqrt(2), about 0.42, from
  // that slanted plane, less than its radius of 1.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 0.5f, true},
      {"behind", {0, 0, -10}, 0.5f, false},
      {"behind but large enough to reach in front", {0, 0, -1}, 3.f, true},
      {"beyond the far plane", {0, 0, 102}, 1.f, false},
      {"straddling the far plane", {0, 0, 100.5f}, 1.f, true},
      {"far left of the view", {-30, 0, 10}, 1.f, false},
      {"just outside the right edge, touching it", {10.6f, 0, 10}, 1.f, true},
      {"above the view", {0, 30, 10}, 1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(frustum.IntersectsSphere(c.centre, c.radius), c.visible);
  }
}

}  // namespace
