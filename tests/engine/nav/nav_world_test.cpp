/*
 * Checks path queries on a navmesh baked from a small walled yard, then the baker's answer to bad
 * indices, bad settings and floor winding. The fixture bakes the yard before each path test; a
 * query writes corners into the caller's buffer and returns a status, a corner count and a length.
 * The bake test calls the builder directly and needs neither an engine nor a nav world.
 */
#include "engine/nav/nav_world.h"

#include <array>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/nav/nav_test_level.h"

namespace {

using engine::NavPathStatus;

class NavWorldPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(nav.LoadNavMesh(nav_test::WalledYard(), {}, false), engine::NavMeshSource::Baked);
  }

  // The nav world is built from the engine, so the engine stays declared first: members are
  // constructed in this order and destroyed in reverse.
  engine::Engine engine;
  engine::NavWorld nav{engine};
  std::array<glm::vec3, 16> corners{};
};

TEST_F(NavWorldPaths, PathsGoAroundTheWallAndStopShortOfUnreachableGround) {
  struct Case {
    const char* name;
    glm::vec3 from, to;
    NavPathStatus status;
  };
  const Case cases[] = {
      {"through the gap", nav_test::kSouth, nav_test::kNorth, NavPathStatus::Complete},
      {"open ground", nav_test::kSouth, {20.f, 0.f, 5.f}, NavPathStatus::Complete},
      {"island", nav_test::kSouth, nav_test::kIsland, NavPathStatus::Partial},
      {"end off the mesh", nav_test::kSouth, {100.f, 0.f, 100.f}, NavPathStatus::Invalid},
      {"start off the mesh", {5.f, 20.f, 5.f}, nav_test::kNorth, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::NavPathResult path = nav.CalculatePath(c.from, c.to, corners);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPathStatus::Invalid) {
      EXPECT_EQ(path.cornerCount, 0);
      continue;
    }
    // Fatal on purpose: with a count of 0 the next line would index the array at -1.
    ASSERT_GE(path.cornerCount, 2);
    const glm::vec3 end = corners[path.cornerCount - 1];
    if (c.status == NavPathStatus::Complete) {
      EXPECT_NEAR(glm::distance(end, c.to), 0.f, 0.2f);
      EXPECT_GE(path.length, glm::distance(c.from, c.to) - 0.2f);
    } else {
      // The floor ends at x = 30 and the island starts at 39, so a larger x would mean the path
      // jumped the void.
      EXPECT_LE(end.x, 30.f) << "a partial path ends on the reachable floor";
    }
  }

  // The detour through the gap: a corner east of the wall's end, and well over the 20 m
  // straight line.
  const engine::NavPathResult around =
      nav.CalculatePath(nav_test::kSouth, nav_test::kNorth, corners);
  bool passesGap = false;
  for (int i = 0; i < around.cornerCount; ++i) passesGap |= corners[i].x > nav_test::kGapX;
  EXPECT_TRUE(passesGap);
  // From (5, 5) to the wall's end at (24, 15) is about 21.5 m, and the same again to the north
  // point, so about 43 m in all.
  EXPECT_GT(around.length, 38.f);
}

TEST_F(NavWorldPaths, AShortBufferKeepsTheFirstCorners) {
  std::array<glm::vec3, 2> two{};
  const engine::NavPathResult path = nav.CalculatePath(nav_test::kSouth, nav_test::kNorth, two);
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // The route bends at the gap and needs more than two corners; the count stops at the buffer's
  // size while the status still describes the whole path.
  EXPECT_EQ(path.cornerCount, 2);
  EXPECT_NEAR(glm::distance(two[0], nav_test::kSouth), 0.f, 0.2f);
}

TEST(NavWorldBake, RefusesBadInputAndFacesFloorsByWinding) {
  engine::NavGeometry badIndex = nav_test::WalledYard();
  badIndex.indices.back() = 100000;
  EXPECT_FALSE(engine::NavMeshBuilder::Bake(badIndex, {}).has_value());

  engine::NavMeshBuildSettings badCell;
  badCell.cellSize = 0.f;
  EXPECT_FALSE(engine::NavMeshBuilder::Bake(nav_test::WalledYard(), badCell).has_value());

  // A single floor quad wound counter-clockwise from above faces down: nothing to walk on.
  engine::NavGeometry ceiling;
  ceiling.vertices = {{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {10.f, 0.f, 10.f}, {0.f, 0.f, 10.f}};
  ceiling.indices = {0, 1, 2, 0, 2, 3};
  EXPECT_FALSE(engine::NavMeshBuilder::Bake(ceiling, {}).has_value());
  engine::NavGeometry floor = ceiling;
  // Swapping two indices per triangle flips its normal: for 0, 2, 1 the edges (10, 0, 10) and (10,
  // 0, 0) cross to (0, 100, 0), which points up.
  floor.indices = {0, 2, 1, 0, 3, 2};
  EXPECT_TRUE(engine::NavMeshBuilder::Bake(floor, {}).has_value());

  // Baking is deterministic, so cached and fresh meshes agree byte for byte.
  EXPECT_EQ(engine::NavMeshBuilder::Bake(nav_test::WalledYard(), {}),
            engine::NavMeshBuilder::Bake(nav_test::WalledYard(), {}));
}

}  // namespace
