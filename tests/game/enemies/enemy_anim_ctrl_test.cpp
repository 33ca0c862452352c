/*
 * Moves an enemy's state machine by hand and checks what EnemyAnimCtrl does in response: the state
 * flags, speed and attack variant it writes to the animator, and the Attacking events raised
 * during the attack. Start spawns an enemy without a working brain, Go performs one transition,
 * and ticks let the controller and animator advance. Tests that call Start more than once share
 * one hit counter, so they deactivate the old enemy and zero the count.
 */
#include "game/enemies/enemy_anim_ctrl.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "enemy_scene.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/enemies/enemy_brain.h"
#include "support/log_capture.h"

namespace {

using game::EnemyAnimCtrl;
using game::EnemyBrainState;

/// An enemy whose machine the test drives by hand, standing in for the brain: the brain is left
/// out of the start order, so it never adds its transitions.
class EnemyAnimCtrlTest : public enemy_test::EnemyScene {
 protected:
  game::EnemyEntity* Start(const char* kind, EnemyBrainState rest = EnemyBrainState::Patrol) {
    enemy = SpawnEnemy(kind);
    // Must happen before the first Tick, which would otherwise start the brain. A handle that
    // resolves to null casts to null and is kept.
    std::erase_if(enemy->entityCompList, [](const engine::Handle<game::EntityComponent>& c) {
      return dynamic_cast<game::EnemyBrain*>(c.Get()) != nullptr;
    });
    Tick();  // born: the controller has registered its callbacks
    // Set after the Tick, so the controller's callbacks are in place before the machine takes its
    // resting state.
    enemy->BrainFsm().SetDefaultState(rest);
    enemy->Attacking().AddListener({this, &EnemyAnimCtrlTest::CountHit});
    return enemy;
  }
  void Go(EnemyBrainState state) { enemy->BrainFsm().PerformTransition(state); }
  // Dereferences without a check, so Start must have run first.
  engine::Animator& Anim() { return *enemy->EnemyAnim().Get(); }
  bool Bool(int hash) { return Anim().GetBool(hash); }
  void CountHit() { ++hits; }

  game::EnemyEntity* enemy = nullptr;
  int hits = 0;
};

TEST_F(EnemyAnimCtrlTest, ParametersFollowTheMachinesStatesAndDeathIsNeverCleared) {
  Start("zombie");
  struct Step {
    EnemyBrainState state;
    bool rest, chase, attack, dead;
  };
  // The order matters, since each step leaves the state of the one before it, starting from
  // Patrol. Every row has exactly one flag set, so a flag that isn't cleared on leaving shows up
  // in the next row.
  const Step kSteps[] = {
      {EnemyBrainState::Aware, true, false, false, false},  // rest to rest keeps "Rest"
      {EnemyBrainState::Chase, false, true, false, false},
      {EnemyBrainState::Attack, false, false, true, false},
      {EnemyBrainState::Return, true, false, false, false},
      {EnemyBrainState::Attack, false, false, true, false},
      {EnemyBrainState::Death, false, false, false, true},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(static_cast<int>(s.state));
    Go(s.state);
    Tick();
    EXPECT_EQ(Bool(EnemyAnimCtrl::Rest_HASH), s.rest);
    EXPECT_EQ(Bool(EnemyAnimCtrl::Chase_HASH), s.chase);
    EXPECT_EQ(Bool(EnemyAnimCtrl::Attack_HASH), s.attack);
    EXPECT_EQ(Bool(EnemyAnimCtrl::Dead_HASH), s.dead);
  }
  EXPECT_TRUE(Anim().GetCurrentAnimatorStateInfo(0).IsName("Death"));
  // Long enough for a delayed reset of the flag to show.
  TickSeconds(3.f);
  EXPECT_TRUE(Bool(EnemyAnimCtrl::Dead_HASH));
}

TEST_F(EnemyAnimCtrlTest, MovingBetweenRestStatesClearsRestAndSetsItAgainInOneUpdate) {
  Start("zombie");
  // Hung after the controller's own callbacks, so each sees what the controller just set.
  struct Probe {
    engine::Animator* anim;
    std::string seen;
    void Exit() { seen += anim->GetBool(EnemyAnimCtrl::Rest_HASH) ? "exit:rest " : "exit:- "; }
    void Enter() { seen += anim->GetBool(EnemyAnimCtrl::Rest_HASH) ? "enter:rest" : "enter:-"; }
  } probe{&Anim(), ""};
  using game::CoreFrame::FSM_Tamu::CallBackOps;
  enemy->BrainFsm().OperateStateCallBack(EnemyBrainState::Patrol, CallBackOps::AddExitCallback,
                                         {&probe, &Probe::Exit});
  enemy->BrainFsm().OperateStateCallBack(EnemyBrainState::Aware, CallBackOps::AddEnterCallback,
                                         {&probe, &Probe::Enter});
  Go(EnemyBrainState::Aware);
  // No Tick follows the transition, so both callbacks ran inside Go. The flag is off only between
  // them, and the animator doesn't update in that gap.
  EXPECT_EQ(probe.seen, "exit:- enter:rest");
}

TEST_F(EnemyAnimCtrlTest, MoveSpeedIsTheSquaredSpeedWhileResting) {
  Start("zombie", EnemyBrainState::Idle);
  auto* agent = enemy->GetComponent<engine::NavMeshAgent>();
  agent->SetSpeed(1.2f);  // the zombie's walk
  // With the brain left out, the test has to release the agent itself.
  agent->SetIsStopped(false);
  ASSERT_TRUE(agent->SetDestination({0.f, 0.f, 20.f}));
  // Time to get up to speed. At 1.2 m/s this covers at most 2.4 m of the 20, so the agent is still
  // walking when measured.
  TickSeconds(2.f);
  const glm::vec3 v = agent->velocity();
  // Standing still would give 0 on both sides of the next check and let it pass.
  ASSERT_GT(glm::length(v), 1.f);
  // Squared, as the walk blend's thresholds are: 1.2 m/s gives 1.44, not 1.2.
  EXPECT_NEAR(Anim().GetFloat(EnemyAnimCtrl::MoveSpeed_HASH), glm::dot(v, v), 1e-3f);
  // The tolerance is narrow enough that a plain speed of 1.2 fails.
  EXPECT_NEAR(Anim().GetFloat(EnemyAnimCtrl::MoveSpeed_HASH), 1.44f, 0.05f);
}

TEST_F(EnemyAnimCtrlTest, TheAttackLoopsWithAFreshVariantAndLandsOncePerCycle) {
  struct Case {
    const char* kind;
    float seconds;
    int hits;  // one per cycle of 0.9 × the clip: zombies 1.17 s, mercenaries 0.54 s
  };
  // Zombie: four cycles take 4.68 s, and the fifth has not reached its blow by 5 s, so 4 hits.
  // Mercenary: nine cycles take 4.86 s, and the tenth has already landed its blow by 5.2 s, so 10.
  const Case kCases[] = {{"zombie", 5.f, 4}, {"mercenary", 5.2f, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    Start(c.kind);
    hits = 0;
    Go(EnemyBrainState::Chase);
    Tick();
    Go(EnemyBrainState::Attack);
    std::set<float> variants;
    float highest = 0.f;
    for (int i = 0; i < player_test::Frames(c.seconds); ++i) {
      Tick();
      // Sampled each frame; the set drops repeats, so the check below requires that both 0 and 1
      // came up and nothing else did.
      variants.insert(Anim().GetFloat(EnemyAnimCtrl::AttackPattern_HASH));
      const engine::AnimatorStateInfo info = Anim().GetCurrentAnimatorStateInfo(0);
      ASSERT_TRUE(info.IsName("Attack"));
      // The cycle restarts at about 0.9 of the clip, so normalized time must never reach 1.
      highest = std::max(highest, info.normalizedTime);
    }
    EXPECT_EQ(hits, c.hits);
    EXPECT_LT(highest, 1.f) << "restarted before the clip ends";
    EXPECT_EQ(variants, (std::set<float>{0.f, 1.f}));

    Go(EnemyBrainState::Chase);
    const int before = hits;
    TickSeconds(2.f);
    EXPECT_EQ(hits, before) << "no blows outside the attack";
    // The old enemy still has CountHit attached, so it is switched off before the next case
    // counts.
    enemy->gameObject()->SetActive(false);
  }
}

TEST_F(EnemyAnimCtrlTest, AMissingAnimatorOrAgentIsReportedOnceAndNeverUsed) {
  struct Case {
    bool dropAnimator;
    const char* reported;
  };
  // Both cases lose the agent. In the first the animator is gone too, and only the animator may be
  // reported, so the count stays at one.
  const Case kCases[] = {{true, "has no animator"}, {false, "has no navigation agent"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reported);
    Start("zombie");
    hits = 0;
    auto* ctrl = enemy->GetComponent<EnemyAnimCtrl>();
    if (c.dropAnimator) ctrl->anim = {};
    ctrl->agent = {};
    // Created after Start, so lines logged during spawning are not counted.
    testing_support::LogCapture log;
    for (EnemyBrainState state :
         {EnemyBrainState::Idle, EnemyBrainState::Chase, EnemyBrainState::Attack,
          EnemyBrainState::Patrol, EnemyBrainState::Death}) {
      Go(state);
      // Five frames in each of five states make 25 chances to repeat the warning.
      Tick(5);
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Warning, {"EnemyAnimCtrl", c.reported}));
    // Only here does the controller still have an animator to write to; without an agent the speed
    // must stay 0.
    if (!c.dropAnimator) {
      EXPECT_FLOAT_EQ(Anim().GetFloat(EnemyAnimCtrl::MoveSpeed_HASH), 0.f);
    }
    enemy->gameObject()->SetActive(false);
  }
}

}  // namespace
