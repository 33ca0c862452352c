/*
 * Walks agents over navmeshes baked in memory and checks their routes, arrival, stopping and
 * avoidance by ticking the engine. An agent is spawned at a point and given a destination, which
 * plans a path at once; ticks then move its object, and the tests read position, velocity and
 * remaining distance between them. NavAgents uses a yard split by a wall with one gap, NavZigzag a
 * floor with four walls that forces a path of many corners. Time limits are written as 60 ticks
 * times seconds. The navmesh must be loaded before an agent can plan, and the nav world is built
 * on the engine, so the engine is declared first.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/game_object.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::NavMeshAgent;

class NavAgents : public ::testing::Test {
 protected:
  // Loading is done here and not in a constructor because ASSERT macros return from a void
  // function. The false argument gives a fresh bake on every load, also on the reload within one
  // test, so no test depends on a file left by another.
  void SetUp() override {
    ASSERT_EQ(nav.LoadNavMesh(nav_test::WalledYard(), {}, false), engine::NavMeshSource::Baked);
  }
  // The time scale is static state, so a test that ended at 0 would otherwise freeze the next one.
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  // The position is set before the component is added, so the agent joins the navmesh where it is
  // meant to stand.
  NavMeshAgent* Spawn(const glm::vec3& at, float speed = 3.5f) {
    GameObject* object = GameObject::Create("agent");
    object->transform()->SetPosition(at);
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->SetSpeed(speed);
    return agent;
  }
  // Ticks until the agent reports arrival (remaining distance under 0.1 m) or `maxTicks` pass.
  int TicksToArrive(const NavMeshAgent& agent, int maxTicks) {
    for (int tick = 1; tick <= maxTicks; ++tick) {
      engine.Tick();
      if (agent.remainingDistance() < 0.1f) return tick;
    }
    return -1;
  }
  glm::vec3 PositionOf(const NavMeshAgent& agent) const { return agent.transform()->position(); }

  engine::Engine engine;
  engine::NavWorld nav{engine};
};

TEST_F(NavAgents, WalksAroundTheWallToItsDestination) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(nav_test::kNorth));
  EXPECT_TRUE(agent->hasPath());
  // No tick has run yet: the path is already there when SetDestination returns.
  EXPECT_FALSE(agent->pathPending());
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Complete);
  const float planned = agent->remainingDistance();
  EXPECT_GT(planned, 38.f) << "measured along the detour, not the straight line";

  bool passedGap = false;
  float maxSpeed = 0.f;
  int ticks = 0;
  // Capped at 1800 ticks, 30 s, so an agent that gets stuck fails the checks below instead of
  // looping for ever.
  for (; ticks < 60 * 30 && agent->remainingDistance() >= 0.1f; ++ticks) {
    engine.Tick();
    passedGap |= PositionOf(*agent).x > nav_test::kGapX;
    maxSpeed = std::max(maxSpeed, glm::length(agent->velocity()));
    const glm::vec3 at = PositionOf(*agent);
    // The wall runs along z 15. Within half a metre of that line the agent may only be where x
    // lies beyond the start of the gap.
    ASSERT_TRUE(std::abs(at.z - 15.f) > 0.5f || at.x > nav_test::kGapX) << "never through the wall";
  }
  EXPECT_LT(glm::distance(PositionOf(*agent), nav_test::kNorth), 0.1f);
  EXPECT_TRUE(passedGap);
  EXPECT_LE(maxSpeed, 3.5f + 1e-3f);
  // A lower bound from distance over speed: 38 m at 3.5 m/s is 10.86 s, or 651 ticks. Speeding up
  // and braking only add to it.
  EXPECT_GT(ticks, static_cast<int>(planned / 3.5f * 60.f)) << "no faster than its speed";

  // Arrived agents come to rest and keep the path.
  for (int i = 0; i < 30; ++i) engine.Tick();
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  EXPECT_TRUE(agent->hasPath());
}

// Ends on the navmesh border, where walls and drops are, are reached as closely as any other.
TEST_F(NavAgents, ReachesEndsAgainstWallsAndEdges) {
  struct Case {
    const char* name;
    glm::vec3 target;
  };
  const Case cases[] = {
      {"wall face", {10.f, 0.f, 14.7f}},
      {"inside the wall, snapped to its face", {10.f, 1.f, 15.f}},
      {"yard corner", {29.9f, 0.f, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* agent = Spawn(nav_test::kSouth);
    ASSERT_TRUE(agent->SetDestination(c.target));
    EXPECT_GT(TicksToArrive(*agent, 60 * 15), 0);
    // Each case starts at the same point, so the last agent is removed first and cannot stand in
    // the way of the next.
    GameObject::Destroy(agent->gameObject());
    engine.Tick();
  }
}

TEST_F(NavAgents, StoppedAgentsPlanButStandStillUntilResumed) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  agent->SetIsStopped(true);
  ASSERT_TRUE(agent->SetDestination({20.f, 0.f, 5.f}));
  // The distance is that of the planned path, so it is known and stays at 15 m although the agent
  // may not move.
  EXPECT_NEAR(agent->remainingDistance(), 15.f, 0.3f);
  for (int i = 0; i < 60; ++i) engine.Tick();
  EXPECT_LT(glm::distance(PositionOf(*agent), nav_test::kSouth), 0.05f);
  EXPECT_NEAR(agent->remainingDistance(), 15.f, 0.3f);

  agent->SetIsStopped(false);
  for (int i = 0; i < 60; ++i) engine.Tick();
  // Speeding up to 3.5 m/s at 8 m/s² takes 0.44 s and 0.77 m; the rest of the second adds nearly 2
  // m, so the agent gains about 2.7 m.
  EXPECT_GT(PositionOf(*agent).x, 7.f);
  EXPECT_LT(agent->remainingDistance(), 13.f);

  // Stopping mid-walk brakes at the agent's acceleration rather than at once.
  agent->SetIsStopped(true);
  engine.Tick();
  // One tick of braking at 8 m/s² takes off only 0.13 m/s of the 3.5.
  EXPECT_GT(glm::length(agent->velocity()), 2.f);
  for (int i = 0; i < 60; ++i) engine.Tick();
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
}

TEST_F(NavAgents, NothingMovesAtTimeScaleZero) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  ASSERT_TRUE(agent->SetDestination({20.f, 0.f, 5.f}));
  // Gets the agent moving first, so that the freeze has a speed to hold back.
  for (int i = 0; i < 10; ++i) engine.Tick();
  const glm::vec3 before = PositionOf(*agent);
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 60; ++i) engine.Tick();
  // Compared exactly: even a tiny drift per tick would show after 60 ticks.
  EXPECT_EQ(PositionOf(*agent), before);
  engine::Time::SetTimeScale(1.f);
  engine.Tick();
  EXPECT_GT(PositionOf(*agent).x, before.x);
}

TEST_F(NavAgents, DestinationAndSettingsSurviveDeactivation) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth, 2.f);
  // Kept below the 0.1 m that TicksToArrive asks for; an agent that stopped farther out might
  // never count as arrived.
  agent->SetStoppingDistance(0.05f);
  ASSERT_TRUE(agent->SetDestination(nav_test::kNorth));
  for (int i = 0; i < 120; ++i) engine.Tick();
  const glm::vec3 paused = PositionOf(*agent);

  agent->gameObject()->SetActive(false);
  // An inactive agent leaves the crowd altogether, while the component keeps its destination and
  // settings for the return.
  EXPECT_EQ(nav.agentCount(), 0);
  for (int i = 0; i < 120; ++i) engine.Tick();
  EXPECT_EQ(PositionOf(*agent), paused);

  agent->gameObject()->SetActive(true);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->destination(), nav_test::kNorth);
  EXPECT_EQ(agent->speed(), 2.f);
  EXPECT_GT(agent->remainingDistance(), 20.f) << "re-planned from where it stood";
  // The limit is 40 s because this agent is slow: more than 38 m at 2 m/s takes over 19 s.
  EXPECT_GT(TicksToArrive(*agent, 60 * 40), 0);

  // The component's own flag behaves the same.
  ASSERT_TRUE(agent->SetDestination(nav_test::kSouth));
  agent->SetEnabled(false);
  agent->SetEnabled(true);
  EXPECT_EQ(agent->destination(), nav_test::kSouth);
  EXPECT_GT(TicksToArrive(*agent, 60 * 40), 0);
}

TEST_F(NavAgents, AgentsKeepTheirDestinationsAcrossANavmeshReload) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  ASSERT_TRUE(agent->SetDestination(nav_test::kNorth));
  for (int i = 0; i < 60; ++i) engine.Tick();

  nav.Clear();
  EXPECT_FALSE(agent->isOnNavMesh());
  ASSERT_EQ(nav.LoadNavMesh(nav_test::WalledYard(), {}, false), engine::NavMeshSource::Baked);
  // No tick lies between the load and these checks, so the agent must rejoin the mesh and plan
  // again as part of the load itself.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(TicksToArrive(*agent, 60 * 20), 0);
  EXPECT_LT(glm::distance(PositionOf(*agent), nav_test::kNorth), 0.1f);
}

TEST_F(NavAgents, UnreachableOrMissingTargetsAreReported) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  // A point too far from any mesh is refused outright, unlike the island below, which has mesh of
  // its own but no connection to the yard and so yields a partial path.
  EXPECT_FALSE(agent->SetDestination({100.f, 0.f, 100.f}));
  EXPECT_FALSE(agent->hasPath());

  ASSERT_TRUE(agent->SetDestination(nav_test::kIsland));
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Partial);
  // The remaining distance runs to the end of the partial path, not to the island, so it can still
  // fall to 0 and count as arrival.
  ASSERT_GT(TicksToArrive(*agent, 60 * 20), 0) << "walks to the nearest reachable point";
  EXPECT_GT(PositionOf(*agent).x, 28.f);

  // A failed request keeps the previous path.
  EXPECT_FALSE(agent->SetDestination({100.f, 0.f, 100.f}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->destination(), nav_test::kIsland);

  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  // Distance 0 means both "arrived" and "no path"; hasPath tells the two apart.
  EXPECT_EQ(agent->remainingDistance(), 0.f);

  nav.Clear();
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination(nav_test::kNorth));
}

TEST_F(NavAgents, TurnsTowardItsVelocityOnlyWhenAsked) {
  // The two lanes lie 5 m apart, so neither agent has to steer around the other and the heading
  // stays due east.
  NavMeshAgent* turning = Spawn({5.f, 0.f, 3.f});
  NavMeshAgent* fixed = Spawn({5.f, 0.f, 8.f});
  fixed->SetUpdateRotation(false);
  turning->SetAngularSpeed(90.f);
  ASSERT_TRUE(turning->SetDestination({20.f, 0.f, 3.f}));  // due east: yaw +90
  ASSERT_TRUE(fixed->SetDestination({20.f, 0.f, 8.f}));

  engine.Tick();
  const float firstYaw = engine::Quat::ToEuler(turning->transform()->rotation()).y;
  // 90 degrees per second over 60 ticks allows 1.5 degrees in the first tick.
  EXPECT_NEAR(firstYaw, 90.f / 60.f, 0.01f) << "limited to the angular speed";
  // 91 ticks would allow 136.5 degrees, so ending at 90 also shows that the turn does not
  // overshoot. The 15 m walk is still going on by then.
  for (int i = 0; i < 90; ++i) engine.Tick();
  EXPECT_NEAR(engine::Quat::ToEuler(turning->transform()->rotation()).y, 90.f, 0.5f);
  EXPECT_EQ(fixed->transform()->rotation(), engine::Quat::kIdentity);
}

TEST_F(NavAgents, MovingTheObjectWarpsTheAgent) {
  NavMeshAgent* agent = Spawn(nav_test::kSouth);
  ASSERT_TRUE(agent->SetDestination({20.f, 0.f, 5.f}));
  engine.Tick();
  // Written to the transform directly, behind the agent's back. The next tick must take the new
  // place over and not pull the object back to where the crowd last had it.
  agent->transform()->SetPosition({15.f, 0.f, 25.f});
  engine.Tick();
  EXPECT_GT(PositionOf(*agent).z, 24.f);
  EXPECT_GT(agent->remainingDistance(), 22.f) << "re-planned around the wall from the new place";

  // A refused warp leaves the destination alone: the accepted one that follows still measures 20 -
  // 6 = 14 m to it, without a tick in between.
  EXPECT_FALSE(agent->Warp({100.f, 0.f, 100.f}));
  EXPECT_TRUE(agent->Warp({6.f, 0.f, 5.f}));
  EXPECT_NEAR(agent->remainingDistance(), 14.f, 0.3f);
}

// Four walls with their gaps at alternate ends: the path north zigzags through eight corners,
// more than the few the crowd steers by, so the far part of it has to be measured as well.
class NavZigzag : public ::testing::Test {
 protected:
  static constexpr glm::vec3 kStart{3.f, 0.f, 3.f};
  static constexpr glm::vec3 kEnd{3.f, 0.f, 37.f};

  void SetUp() override {
    engine::NavGeometry geometry;
    // AddBox takes a centre and half extents, so the top of the floor lies at y = -0.1 + 0.1 = 0,
    // the height of the start and the end.
    geometry.AddBox({15.f, -0.1f, 20.f}, {15.f, 0.1f, 20.f});  // floor, x 0..30, z 0..40
    for (int i = 0; i < 4; ++i) {
      // Each wall is 24 m long on a floor 30 m wide. Centred at 12 it spans x 0 to 24 and leaves
      // the east open; centred at 18 it spans 6 to 30 and leaves the west open. The walls stand at
      // z 8, 16, 24 and 32.
      const float centreX = i % 2 == 0 ? 12.f : 18.f;  // gap to the east, then to the west
      geometry.AddBox({centreX, 1.f, 8.f * static_cast<float>(i + 1)}, {12.f, 1.f, 0.25f});
    }
    ASSERT_EQ(nav.LoadNavMesh(geometry, {}, false), engine::NavMeshSource::Baked);
    GameObject* object = GameObject::Create("agent");
    object->transform()->SetPosition(kStart);
    agent = object->AddComponent<NavMeshAgent>();
  }
  // The length of a fresh path from where the agent stands to the end.
  float PathLeft() const {
    std::array<glm::vec3, engine::NavWorld::kMaxCorners> corners{};
    return nav.CalculatePath(agent->transform()->position(), kEnd, corners).length;
  }

  engine::Engine engine;
  engine::NavWorld nav{engine};
  NavMeshAgent* agent = nullptr;
};

TEST_F(NavZigzag, RemainingDistanceFollowsTheWholePath) {
  agent->SetIsStopped(true);
  ASSERT_TRUE(agent->SetDestination(kEnd));
  EXPECT_GT(agent->remainingDistance(), 80.f) << "along the zigzag, not the straight 34 m";
  EXPECT_NEAR(agent->remainingDistance(), PathLeft(), 0.3f);
  for (int i = 0; i < 30; ++i) engine.Tick();
  EXPECT_NEAR(agent->remainingDistance(), PathLeft(), 0.3f) << "while stopped";

  agent->SetIsStopped(false);
  int checked = 0;
  for (int tick = 0; tick < 60 * 60 && agent->remainingDistance() > 0.1f; ++tick) {
    engine.Tick();
    // Read only now and then: a value nobody asked for in between must still be right.
    if (tick % 97 != 0) continue;
    SCOPED_TRACE(tick);
    EXPECT_NEAR(agent->remainingDistance(), PathLeft(), 0.5f);
    ++checked;
  }
  EXPECT_GT(checked, 10);
  EXPECT_LT(glm::distance(agent->transform()->position(), kEnd), 0.1f);
}

// Stopping short is decided on the distance along the path; the agent then brakes at its
// acceleration (3.5 m/s at 8 m/s² takes under 0.8 m), so it never halts before that distance.
TEST_F(NavZigzag, StopsAtItsStoppingDistanceAlongThePath) {
  for (float stoppingDistance : {0.f, 2.5f, 6.f}) {
    SCOPED_TRACE(stoppingDistance);
    // One agent serves all three passes, so each starts by putting it back at the start with a new
    // stopping distance and a new request.
    ASSERT_TRUE(agent->Warp(kStart));
    agent->SetStoppingDistance(stoppingDistance);
    ASSERT_TRUE(agent->SetDestination(kEnd));
    // Runs the full 60 s without leaving early, so that what is measured is the place of rest and
    // not a moment of braking.
    for (int tick = 0; tick < 60 * 60; ++tick) engine.Tick();
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
    EXPECT_LE(PathLeft(), stoppingDistance + 0.1f);
    // Braking from 3.5 m/s at 8 m/s² covers 3.5² / 16 = 0.77 m, the most an agent may roll on
    // after it decides to stop. For a distance of 0 this bound holds by itself.
    EXPECT_GE(PathLeft(), stoppingDistance - 0.8f);
    EXPECT_NEAR(agent->remainingDistance(), PathLeft(), 0.3f);
  }
}

// Pools and factories add the agent first and place the object afterwards.
TEST_F(NavAgents, AnAgentAddedOffTheMeshJoinsItOncePlaced) {
  NavMeshAgent* agent = Spawn({100.f, 0.f, 100.f});
  EXPECT_FALSE(agent->isOnNavMesh());
  // Created after the spawn, so the count covers only what the two requests log.
  testing_support::LogCapture log;
  EXPECT_FALSE(agent->SetDestination(nav_test::kNorth));
  EXPECT_FALSE(agent->SetDestination(nav_test::kNorth));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << "said once, not per request";

  agent->transform()->SetPosition(nav_test::kSouth);
  // Setting the position alone does not join the mesh; the tick notices the move.
  engine.Tick();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination(nav_test::kNorth));
}

// Two agents swap places through the gap while a third stands in it: all three keep apart.
TEST_F(NavAgents, AgentsAvoidEachOtherAndRunsRepeat) {
  // Spawns, walks and removes its agents by itself, so that the second call starts from the same
  // state as the first. A failed ASSERT only leaves this lambda, not the test.
  auto run = [&](std::vector<glm::vec3>& trace) {
    NavMeshAgent* a = Spawn({27.f, 0.f, 8.f});
    NavMeshAgent* b = Spawn({27.f, 0.f, 22.f});
    NavMeshAgent* standing = Spawn({27.f, 0.f, 15.f});
    standing->SetIsStopped(true);
    ASSERT_TRUE(a->SetDestination({27.f, 0.f, 22.f}));
    ASSERT_TRUE(b->SetDestination({27.f, 0.f, 8.f}));
    // Larger than any distance in this scene, so the first tick replaces it.
    float closest = 100.f;
    for (int i = 0; i < 60 * 12; ++i) {
      engine.Tick();
      const glm::vec3 pa = PositionOf(*a), pb = PositionOf(*b), ps = PositionOf(*standing);
      closest =
          std::min({closest, glm::distance(pa, pb), glm::distance(pa, ps), glm::distance(pb, ps)});
      trace.push_back(pa);
      trace.push_back(pb);
    }
    // Two bodies just touch at 0.35 + 0.35 = 0.7 m, so the limit allows an overlap of less than
    // 0.2 m.
    EXPECT_GT(closest, 0.5f) << "radii 0.35: bodies may touch lightly but not pass through";
    EXPECT_LT(glm::distance(PositionOf(*a), {27.f, 0.f, 22.f}), 0.3f);
    EXPECT_LT(glm::distance(PositionOf(*b), {27.f, 0.f, 8.f}), 0.3f);
    for (NavMeshAgent* agent : {a, b, standing}) GameObject::Destroy(agent->gameObject());
    engine.Tick();
  };
  std::vector<glm::vec3> first, second;
  run(first);
  run(second);
  // Exact equality over 720 ticks and two agents: the simulation must repeat to the last bit, not
  // just end up nearby.
  EXPECT_EQ(first, second);
}

// 32 agents pace back and forth; once warmed up, the frame loop and their re-planning take no
// heap memory at all.
TEST_F(NavAgents, SteadyWalkingAllocatesNothing) {
  std::vector<NavMeshAgent*> agents;
  std::vector<glm::vec3> ends;
  for (int i = 0; i < 32; ++i) {
    // Lays out four columns of eight, x 2 to 20 and z 2 to 12.5. The ends mirror z about 8, so z 2
    // goes to 14 and 12.5 to 3.5, and the agents of a column have to pass each other.
    const float z = 2.f + static_cast<float>(i % 8) * 1.5f;
    const float x = 2.f + static_cast<float>(i / 8) * 6.f;
    agents.push_back(Spawn({x, 0.f, z}, 1.5f));
    ends.push_back({x + 3.f, 0.f, 14.f - (z - 2.f)});
  }
  std::vector<glm::vec3> starts;
  for (NavMeshAgent* agent : agents) starts.push_back(PositionOf(*agent));
  std::vector<bool> outbound(agents.size(), true);
  auto tick = [&] {
    for (std::size_t i = 0; i < agents.size(); ++i) {
      // Turns round at 0.5 m, before the agent has come to rest, which keeps planning requests
      // coming throughout the measured ticks.
      if (agents[i]->remainingDistance() < 0.5f) {
        outbound[i] = !outbound[i];
        agents[i]->SetDestination(outbound[i] ? ends[i] : starts[i]);
      }
    }
    engine.Tick();
  };
  for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(ends[i]));
  // Two seconds of warm-up let buffers grow to their working size before the counter exists.
  for (int i = 0; i < 120; ++i) tick();

  testing_support::AllocationCounter counter;
  int walking = 0;
  for (int i = 0; i < 600; ++i) {
    // The counter sees the test's own allocations as well, so nothing in this loop may grow a
    // container.
    tick();
    for (NavMeshAgent* agent : agents) walking += glm::length(agent->velocity()) > 0.5f;
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_GT(walking, 600 * 32 / 2) << "most agents walk most of the time";
}

// Only one body fits on a point: the others stop against those already there and must still
// count as arrived, or whoever waits for them to arrive waits for ever.
TEST_F(NavAgents, AgentsSentToOnePointAllArrive) {
  const glm::vec3 point{10.f, 0.f, 8.f};
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    // Steps of 1.047 rad, about 60 degrees, spread six agents evenly on a circle of radius 6 m, so
    // that they reach the point at about the same time.
    const float angle = static_cast<float>(i) * 1.047f;
    agents.push_back(Spawn(point + glm::vec3(6.f * std::cos(angle), 0.f, 6.f * std::sin(angle))));
    ASSERT_TRUE(agents.back()->SetDestination(point));
  }
  for (int i = 0; i < 60 * 8; ++i) engine.Tick();
  for (const NavMeshAgent* agent : agents) {
    SCOPED_TRACE(agent->remainingDistance());
    // Arrival is asked of the agent itself: those in the outer ring stay well over the 0.1 m that
    // TicksToArrive waits for.
    EXPECT_TRUE(agent->hasArrived());
    EXPECT_LT(agent->remainingDistance(), 2.f) << "they stand in a ring about the point";
    EXPECT_LT(glm::length(agent->velocity()), 0.2f) << "arrived agents stand still";
  }
  // A new destination sets them walking again.
  ASSERT_TRUE(agents.front()->SetDestination(nav_test::kSouth));
  // The arrived state is dropped with the request itself, before any tick; otherwise the loop
  // below would end at once.
  EXPECT_FALSE(agents.front()->hasArrived());
  for (int i = 0; i < 60 * 10 && !agents.front()->hasArrived(); ++i) engine.Tick();
  EXPECT_LT(agents.front()->remainingDistance(), 0.1f);
}

}  // namespace
