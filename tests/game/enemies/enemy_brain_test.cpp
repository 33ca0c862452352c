#include "game/enemies/enemy_brain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/quat.h"
#include "engine/base/vector.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/enemies/enemy_brain_fixture.h"
#include "game/entities/entity_types.h"
#include "support/log_capture.h"

namespace {

using enemy_test::BrainScene;
using game::EnemyBrain;
using game::IngameMessageHub;
using BS = game::EnemyBrainState;

constexpr glm::vec3 kPost{20.f, 0.f, 20.f};
constexpr int kSecond = 60;  // ticks

TEST_F(BrainScene, SeesTheNearestHostileInClearSight) {
  EnemyBrain* brain = MakeEnemy(kPost);
  game::Entity* far = MakeHostile(kPost + glm::vec3(0.f, 0.f, 9.f), "Far");
  game::Entity* near = MakeHostile(kPost + glm::vec3(2.f, 0.f, 6.f), "Near");
  ASSERT_GT(TickUntil(brain, BS::Chase, kSecond), 0);
  EXPECT_EQ(brain->TargetTransform(), near->transform()->handle());
  EXPECT_TRUE(brain->isDetectedEnemy);
  EXPECT_STREQ(brain->LastTransitionReason(), "idle: hostile spotted");
  (void)far;
}

TEST_F(BrainScene, NeverSeesThroughWallsOrOutsideTheRules) {
  struct Case {
    const char* what;
    glm::vec3 offset;
    bool wall;
  };
  const Case cases[] = {
      {"behind a wall", {0.f, 0.f, 6.f}, true},
      {"2.5 m above", {0.f, 2.5f, 1.f}, false},
      {"outside the cone", {5.f, 0.f, -1.f}, false},
      {"beyond the sight range", {0.f, 0.f, 16.f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.wall) MakeWall(kPost + glm::vec3(0.f, 1.5f, 3.f), {3.f, 1.5f, 0.2f});
    EnemyBrain* brain = MakeEnemy(kPost);
    game::Entity* hostile = MakeHostile(kPost + c.offset);
    Tick(2 * kSecond);
    EXPECT_EQ(StateOf(brain), BS::Idle);
    EXPECT_EQ(brain->TargetTransform().Get(), nullptr);
    engine::GameObject::Destroy(brain->gameObject());
    engine::GameObject::Destroy(hostile->gameObject());
    if (c.wall) engine::GameObject::Destroy(engine::GameObject::Find("Wall"));
    Tick();
  }
}

// A gunshot inside the hearing range: walk there, look around for `patient` seconds, walk
// back to the post and rest again.
TEST_F(BrainScene, InvestigatesAHeardGunshotThenReturns) {
  EnemyBrain* brain = MakeEnemy(kPost);
  Tick();
  const glm::vec3 shot = kPost + glm::vec3(-8.f, 0.f, -6.f);
  IngameMessageHub::GunShotOccurs.Invoke(shot);
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Aware);
  EXPECT_STREQ(brain->LastTransitionReason(), "idle: heard a gunshot");
  ASSERT_GT(TickUntil(brain, BS::Check, 20 * kSecond), 0);
  EXPECT_LT(glm::distance(brain->transform()->position(), shot), 0.15f);
  const int checked = TickUntil(brain, BS::Return, 10 * kSecond);
  EXPECT_NEAR(checked * enemy_test::kDt, brain->patient, 2.f * enemy_test::kDt);
  ASSERT_GT(TickUntil(brain, BS::Idle, 20 * kSecond), 0);
  EXPECT_LT(glm::distance(brain->transform()->position(), kPost), 0.15f);
  EXPECT_STREQ(brain->LastTransitionReason(), "return: back at the post");
}

TEST_F(BrainScene, HearsOnlyInsideItsRangeAndOnlyWithoutATarget) {
  EnemyBrain* brain = MakeEnemy(kPost);
  Tick();
  IngameMessageHub::GunShotOccurs.Invoke(kPost + glm::vec3(brain->hearingRange, 0.f, 0.f));
  Tick();
  EXPECT_FALSE(brain->isInAware) << "a shot exactly at the range is not heard";
  EXPECT_EQ(StateOf(brain), BS::Idle);
  brain->gameObject()->SetActive(false);
  IngameMessageHub::GunShotOccurs.Invoke(kPost + glm::vec3(1.f, 0.f, 0.f));
  brain->gameObject()->SetActive(true);
  EXPECT_FALSE(brain->isInAware) << "a switched-off enemy hears nothing";
  IngameMessageHub::GunShotOccurs.Invoke(kPost + glm::vec3(brain->hearingRange - 0.5f, 0.f, 0.f));
  EXPECT_TRUE(brain->isInAware) << "and hears again once back on";
  brain->isInAware = false;

  game::Entity* hostile = MakeHostile(kPost + glm::vec3(0.f, 0.f, 5.f));
  ASSERT_GT(TickUntil(brain, BS::Chase, kSecond), 0);
  IngameMessageHub::GunShotOccurs.Invoke(kPost + glm::vec3(1.f, 0.f, 0.f));
  EXPECT_FALSE(brain->isInAware) << "a brain with a target ignores gunshots";
  (void)hostile;
}

// Everyone who heard the shot walks to the same point; only one can stand on it, and the
// others must still count as arrived to start looking around.
TEST_F(BrainScene, EnemiesSentToOneShotAllArriveAndCheck) {
  std::vector<EnemyBrain*> brains;
  for (int i = 0; i < 5; ++i) {
    const float angle = static_cast<float>(i) * 1.2566f;
    brains.push_back(
        MakeEnemy(kPost + glm::vec3(7.f * std::cos(angle), 0.f, 7.f * std::sin(angle))));
  }
  Tick();
  IngameMessageHub::GunShotOccurs.Invoke(kPost);
  std::vector<bool> checked(brains.size(), false);
  for (int t = 0; t < 15 * kSecond; ++t) {
    Tick();
    for (std::size_t i = 0; i < brains.size(); ++i)
      checked[i] = checked[i] || StateOf(brains[i]) == BS::Check;
  }
  for (std::size_t i = 0; i < brains.size(); ++i) {
    SCOPED_TRACE(i);
    SCOPED_TRACE(brains[i]->agent.Get()->remainingDistance());
    EXPECT_TRUE(checked[i]);
  }
}

TEST_F(BrainScene, TakesTheAttackerAsTargetWhenHurt) {
  EnemyBrain* brain = MakeEnemy(kPost, 180.f);  // facing away
  game::Entity* attacker = MakeHostile(kPost + glm::vec3(0.f, 0.f, 10.f));
  Tick(kSecond);
  ASSERT_EQ(StateOf(brain), BS::Idle) << "it cannot see behind itself";
  IngameMessageHub::SomeoneGetHurt.Invoke(
      brain->transform()->handle(),
      game::Damage(10.f, game::HitBoxTypeE::Torso, attacker->transform()->handle()));
  EXPECT_EQ(brain->TargetTransform(), attacker->transform()->handle());
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Chase);
}

// A hit that kills a resting enemy still sets the target first, so the machine passes through
// Chase before it dies.
TEST_F(BrainScene, KilledAtRestChasesForOneUpdateThenDies) {
  EnemyBrain* brain = MakeEnemy(kPost, 180.f);
  game::Entity* attacker = MakeHostile(kPost + glm::vec3(0.f, 0.f, 10.f));
  Tick();
  IngameMessageHub::SomeoneGetHurt.Invoke(
      brain->transform()->handle(),
      game::Damage(1000.f, game::HitBoxTypeE::Torso, attacker->transform()->handle()));
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Chase);
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Death);
  EXPECT_STREQ(brain->LastTransitionReason(), "killed");
}

// From every state the machine reaches Death within an update or two (a state's own
// transitions come first) and never leaves it; the movement collider goes off at once and the
// body is put away 4 s later.
TEST_F(BrainScene, DiesFromAnyState) {
  const BS states[] = {BS::Idle,   BS::Patrol, BS::Aware, BS::Check,
                       BS::Return, BS::Chase,  BS::Attack};
  auto* route = engine::GameObject::Create("Route")->AddComponent<game::PatrolRoutine>();
  route->wayPoints = {kPost, kPost + glm::vec3(10.f, 0.f, 0.f)};
  // Behind the enemy, in reach but out of sight: a target only when given one.
  game::Entity* hostile = MakeHostile(kPost + glm::vec3(0.f, 0.f, -1.f));
  for (const BS state : states) {
    SCOPED_TRACE(static_cast<int>(state));
    EnemyBrain* brain = MakeEnemy(kPost, 0.f, game::Camp::Zombie, BS::Patrol, route);
    auto* body = brain->gameObject()->AddComponent<engine::SphereCollider>();
    brain->Enemy()->movementCollider = engine::Handle<engine::Collider>::From(body);
    Tick();
    if (state == BS::Chase || state == BS::Attack)
      brain->SetCurTarget(hostile->transform()->handle());
    brain->Enemy()->BrainFsm().PerformTransition(state);
    brain->Enemy()->Health().Set(0.f);
    ASSERT_GT(TickUntil(brain, BS::Death, 2), 0);
    EXPECT_FALSE(body->enabled());
    Tick(3 * kSecond);
    EXPECT_EQ(StateOf(brain), BS::Death);
    EXPECT_TRUE(brain->gameObject()->activeSelf());
    Tick(kSecond + 2);
    EXPECT_FALSE(brain->gameObject()->activeSelf());
    engine::GameObject::Destroy(brain->gameObject());
  }
}

// The target is found dead only at an attack's hit moment; then the enemy rests again and
// forgets it.
TEST_F(BrainScene, GivesUpWhenTheTargetIsFoundDeadAtAHit) {
  auto* route = engine::GameObject::Create("Route")->AddComponent<game::PatrolRoutine>();
  route->wayPoints = {kPost + glm::vec3(0.f, 0.f, -10.f)};
  for (const BS rest : {BS::Idle, BS::Patrol}) {
    SCOPED_TRACE(static_cast<int>(rest));
    EnemyBrain* brain = MakeEnemy(kPost, 0.f, game::Camp::Zombie, rest, route);
    game::Entity* victim = MakeHostile(kPost + glm::vec3(0.f, 0.f, 1.f));
    ASSERT_GT(TickUntil(brain, BS::Attack, kSecond), 0);
    victim->Health().Set(0.f);
    Tick(kSecond);
    EXPECT_EQ(StateOf(brain), BS::Attack) << "death is only noticed at a hit moment";
    brain->Enemy()->Attacking().Invoke();
    Tick();
    EXPECT_EQ(StateOf(brain), rest) << "back to its own rest";
    EXPECT_STREQ(brain->LastTransitionReason(), "attack: target found dead");
    EXPECT_EQ(brain->TargetTransform().Get(), nullptr);
    EXPECT_FALSE(brain->isDetectedEnemy);
    engine::GameObject::Destroy(brain->gameObject());
    engine::GameObject::Destroy(victim->gameObject());
    Tick();
  }
}

// A second shot while walking to the first only moves the point it will look at next time; a
// shot heard while looking around sends it to the new place, and the walk back then ends where
// it stood looking.
TEST_F(BrainScene, ALaterGunshotRedirectsOnlyAnEnemyNoLongerWalking) {
  EnemyBrain* brain = MakeEnemy(kPost);
  Tick();
  const glm::vec3 first = kPost + glm::vec3(6.f, 0.f, 0.f);
  const glm::vec3 second = kPost + glm::vec3(0.f, 0.f, -8.f);
  IngameMessageHub::GunShotOccurs.Invoke(first);
  Tick(kSecond / 2);
  ASSERT_EQ(StateOf(brain), BS::Aware);
  IngameMessageHub::GunShotOccurs.Invoke(second);
  ASSERT_GT(TickUntil(brain, BS::Check, 15 * kSecond), 0);
  EXPECT_LT(glm::distance(brain->transform()->position(), first), 0.15f) << "not redirected";
  EXPECT_FALSE(brain->isInAware) << "the second shot is forgotten on arrival";
  IngameMessageHub::GunShotOccurs.Invoke(second);
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Aware);
  EXPECT_STREQ(brain->LastTransitionReason(), "check: heard another gunshot");
  ASSERT_GT(TickUntil(brain, BS::Return, 25 * kSecond), 0);
  ASSERT_GT(TickUntil(brain, BS::Idle, 20 * kSecond), 0);
  // Within arrival of where it stood, which was within arrival of the first shot.
  EXPECT_LT(glm::distance(brain->transform()->position(), first), 0.25f)
      << "home is where it last set out from";
}

TEST_F(BrainScene, AttackTurnsAtMostItsAngleSpeedPerUpdate) {
  EnemyBrain* brain = MakeEnemy(kPost);
  game::Entity* victim = MakeHostile(kPost + glm::vec3(0.f, 0.f, 1.f));
  ASSERT_GT(TickUntil(brain, BS::Attack, kSecond), 0);
  // The victim steps round behind the enemy's right shoulder.
  victim->transform()->SetPosition(kPost + glm::vec3(1.f, 0.f, -0.5f));
  float previous = brain->transform()->eulerAngles().y;
  int turning = 0;
  for (int t = 0; t < 30 && StateOf(brain) == BS::Attack; ++t) {
    Tick();
    const float now = brain->transform()->eulerAngles().y;
    const float step = std::abs(engine::Mathf::DeltaAngle(previous, now));
    EXPECT_LE(step, brain->attackAngleVel + 1e-3f);
    turning += step > 1.f;
    previous = now;
  }
  EXPECT_GT(turning, 5);
  const glm::vec3 toward = victim->transform()->position() - brain->transform()->position();
  EXPECT_LT(engine::Vector3::Angle(brain->transform()->Forward(), {toward.x, 0.f, toward.z}), 1.f);
}

// Brains that start on one tick look around on different ones, spread over the interval.
TEST_F(BrainScene, SightQueriesOfBrainsBornTogetherAreSpread) {
  std::vector<EnemyBrain*> brains;
  for (int i = 0; i < 12; ++i) {
    brains.push_back(MakeEnemy({5.f + 4.f * static_cast<float>(i), 0.f, 50.f}));
  }
  Tick();
  std::vector<float> phases;
  for (const EnemyBrain* brain : brains) phases.push_back(brain->sightDetectCounter);
  std::sort(phases.begin(), phases.end());
  EXPECT_LT(phases.front(), brains[0]->detectInterval * 0.2f);
  EXPECT_GT(phases.back(), brains[0]->detectInterval * 0.8f);
  float widestGap = 0.f;
  for (std::size_t i = 1; i < phases.size(); ++i)
    widestGap = std::max(widestGap, phases[i] - phases[i - 1]);
  EXPECT_LT(widestGap, brains[0]->detectInterval * 0.25f) << "no tick takes them all";
}

TEST_F(BrainScene, TheNextRaidsBrainsAreSpreadAsIfTheyWereTheFirst) {
  // A seed must play the same raid whatever ran before it in the process, so the spread must
  // not remember the brains of a raid that is gone.
  auto bornTogether = [&] {
    std::vector<EnemyBrain*> brains;
    for (int i = 0; i < 4; ++i) brains.push_back(MakeEnemy({5.f + 4.f * i, 0.f, 50.f}));
    Tick();
    std::vector<float> phases;
    for (const EnemyBrain* brain : brains) phases.push_back(brain->sightDetectCounter);
    return std::make_pair(brains, phases);
  };
  auto [first, firstPhases] = bornTogether();
  for (EnemyBrain* brain : first) engine::GameObject::Destroy(brain->gameObject());
  Tick();
  const auto [second, secondPhases] = bornTogether();
  EXPECT_EQ(secondPhases, firstPhases);
}

TEST_F(BrainScene, ChasesAtRunSpeedAndAttacksInRange) {
  EnemyBrain* brain = MakeEnemy(kPost);
  game::Entity* target = MakeHostile(kPost + glm::vec3(0.f, 0.f, 10.f));
  ASSERT_GT(TickUntil(brain, BS::Chase, kSecond), 0);
  EXPECT_TRUE(brain->IsRun());
  EXPECT_FLOAT_EQ(brain->agent.Get()->speed(), brain->runSpeed);
  // The target walks off sideways; the chase's destination follows it only every interval.
  int refreshes = 0;
  glm::vec3 destination = brain->agent.Get()->destination();
  for (int t = 0; t < kSecond; ++t) {
    target->transform()->SetPosition(target->transform()->position() + glm::vec3(0.05f, 0.f, 0.f));
    Tick();
    if (brain->agent.Get()->destination() != destination) ++refreshes;
    destination = brain->agent.Get()->destination();
  }
  EXPECT_NEAR(refreshes, 1.f / brain->moveUpdateInterval, 1.f) << "once per interval, not per tick";
  ASSERT_GT(TickUntil(brain, BS::Attack, 5 * kSecond), 0);
  EXPECT_LT(glm::distance(brain->transform()->position(), target->transform()->position()),
            brain->attackRange);
  EXPECT_TRUE(brain->agent.Get()->isStopped());
  // Out of range again: back to the chase.
  target->transform()->SetPosition(kPost + glm::vec3(0.f, 0.f, 20.f));
  Tick();
  EXPECT_EQ(StateOf(brain), BS::Chase);
  EXPECT_STREQ(brain->LastTransitionReason(), "attack: target out of range or hidden");
}

// A patrolling enemy walks its route round from the closest waypoint; one whose route is
// missing rests in Idle instead of walking nowhere.
TEST_F(BrainScene, WalksTheRouteAndRestsInIdleWithoutOne) {
  constexpr glm::vec3 kA{10.f, 0.f, 10.f}, kB{30.f, 0.f, 10.f}, kC{30.f, 0.f, 30.f};
  auto* route = engine::GameObject::Create("Route")->AddComponent<game::PatrolRoutine>();
  route->wayPoints = {kA, kB, kC};
  game::EnemyBrain* walker =
      MakeEnemy(kA + glm::vec3(0.f, 0.f, 5.f), 90.f, game::Camp::Zombie, BS::Patrol, route);
  testing_support::LogCapture log;
  game::EnemyBrain* lost = MakeEnemy({40.f, 0.f, 40.f}, 0.f, game::Camp::Zombie, BS::Patrol);
  Tick();
  EXPECT_TRUE(
      log.HasLineWith(engine::LogLevel::Warning, {"patrols without a route; it rests in Idle"}));
  EXPECT_EQ(StateOf(lost), BS::Idle);
  EXPECT_EQ(StateOf(walker), BS::Patrol);
  EXPECT_EQ(walker->curPatrolTarget, kA) << "it starts at the closest waypoint";
  std::vector<glm::vec3> targets;
  for (int t = 0; t < 70 * 60 && targets.size() < 3; ++t) {
    Tick();
    if (walker->curPatrolTarget != (targets.empty() ? kA : targets.back())) {
      EXPECT_LT(
          glm::distance(walker->transform()->position(), targets.empty() ? kA : targets.back()),
          game::EnemyBrain::kPatrolTurnDistance + 0.1f);
      targets.push_back(walker->curPatrolTarget);
    }
  }
  EXPECT_EQ(targets, (std::vector<glm::vec3>{kB, kC, kA})) << "round the route and back";
  EXPECT_FLOAT_EQ(walker->agent.Get()->speed(), walker->cruiseSpeed);
}

}  // namespace
