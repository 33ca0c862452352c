/*
 * Checks the waypoint choices of PatrolRoutine and its loading from level JSON. The first test
 * fills wayPoints directly and asks for the next and the closest point. The second registers the
 * prefab and builds routes through BuildRoute, where an empty list must give no object.
 */
#include "game/enemies/patrol_routine.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "support/log_capture.h"

namespace {

using game::PatrolRoutine;

constexpr glm::vec3 kA{10.f, 0.f, 10.f}, kB{30.f, 0.f, 10.f}, kC{30.f, 0.f, 30.f};

TEST(PatrolRoutineTest, WalksInOrderAndLoops) {
  PatrolRoutine route;
  route.wayPoints = {kA, kB, kC};
  struct Case {
    const char* what;
    glm::vec3 from, next;
  };
  // The third start is about 0.07 m from kB, so it counts as standing there and leads on to kC.
  // The last is equally far from all three points, and the answer is the first waypoint.
  const Case cases[] = {
      {"first to second", kA, kB},
      {"last back to first", kC, kA},
      {"within 0.1 m of a waypoint", kB + glm::vec3(0.05f, 0.f, 0.05f), kC},
      {"on no waypoint", {20.f, 0.f, 20.f}, kA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(route.GetNextPatrolPoint(c.from), c.next);
  }
  EXPECT_EQ(route.GetClosetPatrolPoint({29.f, 0.f, 28.f}), kC);
  // The point is 10 m from both kA and kB.
  EXPECT_EQ(route.GetClosetPatrolPoint({20.f, 0.f, 10.f}), kB) << "a tie goes to the later one";

  // With one waypoint the loop wraps onto itself, so a walker already there is sent to the same
  // point.
  PatrolRoutine single;
  single.wayPoints = {kB};
  EXPECT_EQ(single.GetNextPatrolPoint(kB), kB);
  EXPECT_EQ(single.GetNextPatrolPoint(kA), kB);
  EXPECT_EQ(single.GetClosetPatrolPoint(kA), kB);
}

// Returns nullptr when the prefab refuses the route; the JSON itself must parse.
engine::GameObject* BuildRoute(engine::PrefabRegistry& prefabs, const char* json) {
  auto document = std::make_shared<engine::JsonDocument>();
  EXPECT_TRUE(document->Parse(json, "data/levels/test.json"));
  return prefabs.Instantiate(PatrolRoutine::kPrefab, {document, document->Root()});
}

TEST(PatrolRoutineTest, AnEmptyRouteIsRefusedAtLoad) {
  engine::Engine engine;
  engine::PrefabRegistry prefabs;
  PatrolRoutine::Register(prefabs);
  testing_support::LogCapture log;
  EXPECT_EQ(BuildRoute(prefabs, R"({"id": "R9", "wayPoints": []})"), nullptr);
  EXPECT_TRUE(
      log.HasLineWith(engine::LogLevel::Error,
                      {"data/levels/test.json", "wayPoints", "must hold at least one waypoint",
                       "route refused; its enemies rest in Idle"}));
  engine::GameObject* one = BuildRoute(prefabs, R"({"id": "R1", "wayPoints": [[1, 0, 2]]})");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(one->GetComponent<PatrolRoutine>(), nullptr);
  EXPECT_EQ(one->GetComponent<PatrolRoutine>()->wayPoints.size(), 1u);
}

}  // namespace
