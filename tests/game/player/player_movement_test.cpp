/*
 * Drives the player with scripted stick and button input and checks how its movement states,
 * speed, height and footsteps respond. Each test spawns a player on the scene's floor, sets input
 * fields, ticks at the fixed step, then reads the state, velocity or feet position. Tests that
 * loop over cases destroy the player and tick once before the next case, so that cases do not
 * share a body. The determinism check at the end builds its own engine and world instead of using
 * the fixture.
 */
#include "game/player/player_movement_state_system.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "player_scene.h"
#include "support/alloc_counter.h"

namespace {

using game::HeightState;
using game::MovementState;
using player_test::Frames;
using player_test::kDt;
using player_test::PlayerScene;

class PlayerMovementTest : public PlayerScene {};

// Shipped tuning: walk 4.5, sprint 6.75, crouched 2.7 metres per second.
TEST_F(PlayerMovementTest, GaitsReachTheirSpeeds) {
  struct Case {
    glm::vec2 stick;
    bool sprint;
    MovementState state;
    float speed;  // metres per second
  };
  const Case kCases[] = {
      {{0.f, 1.f}, false, MovementState::Walk, 4.5f},
      {{0.1f, 0.f}, false, MovementState::Walk, 4.5f},  // a tiny deflection walks at full speed
      {{0.f, 1.f}, true, MovementState::Rush, 6.75f},
      {{0.f, -1.f}, true, MovementState::Walk, 4.5f},  // no sprinting backwards
      {{0.f, 0.f}, false, MovementState::Idle, 0.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Spawn();
    player->SetMoveInput(c.stick);
    player->RunButtonPressed = c.sprint;
    // Speed builds up over time, so it is read only after four seconds, once it has settled.
    TickSeconds(4.f);
    EXPECT_EQ(State(), c.state);
    EXPECT_NEAR(PlanarSpeed(), c.speed, 0.05f);
    EXPECT_EQ(player->IsRunning, c.state == MovementState::Rush);
    EXPECT_NEAR(Feet().y, 0.f, 0.05f);
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

TEST_F(PlayerMovementTest, StartsWalkingBeforeSprintingAndStopsWhenReleased) {
  Spawn();
  player->SetMoveInput({0.f, 1.f});
  // Sprint is held from the first tick, yet Rush is reached through Walk: one state change per
  // tick, Idle to Walk to Rush.
  player->RunButtonPressed = true;
  Tick();
  EXPECT_EQ(State(), MovementState::Walk);
  Tick();
  EXPECT_EQ(State(), MovementState::Rush);
  EXPECT_TRUE(player->IsRunning);

  player->RunButtonPressed = false;
  Tick();
  EXPECT_EQ(State(), MovementState::Walk);
  EXPECT_FALSE(player->IsRunning);

  player->SetMoveInput({0.f, 0.f});
  Tick();
  EXPECT_EQ(State(), MovementState::Idle);
  // Idle begins at once but the speed still has to die away, hence the wait before measuring it.
  TickSeconds(5.f);
  EXPECT_LT(PlanarSpeed(), 0.01f);
}

TEST_F(PlayerMovementTest, JumpsToTheApexAndLands) {
  Spawn();
  int landings = 0;
  // A lambda without captures cannot reach a local, so it goes through a static pointer, which is
  // set again to this run's counter.
  static int* s_Landings;
  s_Landings = &landings;
  Movement().FallExitCb.AddListener([] { ++*s_Landings; });

  PressJump();
  EXPECT_EQ(State(), MovementState::Jump);
  float apex = 0.f;
  // Starts at 1 because PressJump has already run the take-off tick.
  int framesToFall = 1;
  while (State() == MovementState::Jump && framesToFall < 120) {
    Tick();
    ++framesToFall;
    apex = std::max(apex, Feet().y);
  }
  EXPECT_EQ(State(), MovementState::Fall);
  // The apex comes after 0.45 s; the press frame and the measured velocity add a frame each.
  EXPECT_NEAR(framesToFall * kDt, 0.45f + 2.f * kDt, 1.5f * kDt);
  EXPECT_NEAR(apex, 1.f, 0.1f);
  TickSeconds(1.f);
  EXPECT_EQ(State(), MovementState::Idle);
  // Exactly one landing: neither the take-off nor the settled second afterwards may raise the
  // callback again.
  EXPECT_EQ(landings, 1);
  EXPECT_NEAR(Feet().y, 0.f, 0.05f);
}

TEST_F(PlayerMovementTest, LandingStopsOnlyWithoutStickInput) {
  struct Case {
    glm::vec2 stickInAir;
    bool keepsMoving;
  };
  // The last stick is about 0.14 long. It counts as released at landing, although a deflection of
  // 0.1 is enough to start a walk from Idle.
  const Case kCases[] = {{{0.f, 1.f}, true}, {{0.f, 0.f}, false}, {{0.1f, 0.1f}, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stickInAir.y);
    Spawn();
    player->SetMoveInput({0.f, 1.f});
    TickSeconds(3.f);
    PressJump();
    ASSERT_EQ(State(), MovementState::Jump);
    player->SetMoveInput(c.stickInAir);
    while (State() != MovementState::Idle && State() != MovementState::Walk) Tick();
    // Read on the very tick that ends the fall, before walking could rebuild the speed or standing
    // could wear it down.
    const float speed =
        glm::length(glm::vec2(Movement().RealVelWorld().x, Movement().RealVelWorld().z));
    if (c.keepsMoving) {
      EXPECT_GT(speed, 4.f);  // the take-off speed was kept along the take-off direction
    } else {
      EXPECT_FLOAT_EQ(speed, 0.f);
    }
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

// From Idle, stick input wins over the jump, and a press lasts a single tick. The jump is
// therefore dropped and not kept for later, which the half second of further walking confirms.
TEST_F(PlayerMovementTest, AJumpPressWithFirstStickInputIsLost) {
  Spawn();
  player->SetMoveInput({0.f, 1.f});
  PressJump();
  EXPECT_EQ(State(), MovementState::Walk);
  TickSeconds(0.5f);
  EXPECT_EQ(State(), MovementState::Walk);
  EXPECT_NEAR(Feet().y, 0.f, 0.05f);
}

TEST_F(PlayerMovementTest, WalkingOffALedgeFallsAfterTheGraceTime) {
  Box({0.f, 1.f, 0.f}, {4.f, 2.f, 4.f});  // a 2 m platform with its edge at z = 2
  Spawn(player_test::ShippedTuning(), {0.f, 2.f, 0.f});
  player->SetMoveInput({0.f, 1.f});
  int frame = 0;
  int leftGround = -1;
  int fell = -1;
  while (frame < Frames(3.f) && fell < 0) {
    Tick();
    ++frame;
    // Records only the first ungrounded tick; the grace time is counted from here.
    if (leftGround < 0 && !player->IsGrounded().Val()) leftGround = frame;
    if (State() == MovementState::Fall) fell = frame;
    // During the grace time the player is off the ground but still walking, with its vertical
    // velocity held at -2 instead of growing as in a fall.
    if (leftGround >= 0 && fell < 0) {
      EXPECT_EQ(State(), MovementState::Walk);
      EXPECT_FLOAT_EQ(Movement().RealVelWorld().y, -2.f);
    }
  }
  ASSERT_GE(leftGround, 0);
  ASSERT_GE(fell, 0);
  // The grace time is 0.3 s; two ticks of slack cover the tick-sized steps at both ends.
  EXPECT_NEAR((fell - leftGround) * kDt, 0.3f, 2.f * kDt);
  TickSeconds(2.f);
  EXPECT_EQ(State(), MovementState::Walk);  // landed with the stick still pushed
  EXPECT_NEAR(Feet().y, 0.f, 0.05f);
}

TEST_F(PlayerMovementTest, CrouchShrinksAtOnceAndEasesTheViewDown) {
  Spawn();
  int swaps = 0;
  static int* s_Swaps;
  s_Swaps = &swaps;
  Movement().CrouchStateSwapCb.AddListener([] { ++*s_Swaps; });

  EXPECT_NEAR(ViewHeight(), 1.6f, 1e-4f);
  PressCrouch();
  EXPECT_EQ(State(), MovementState::Crouch);
  EXPECT_EQ(player->PlayerHeightState, HeightState::OnCrouch);
  // The body drops from 1.8 to 1.2 in the tick of the press, while the view point takes several
  // more ticks to go from 1.6 to 1.0.
  EXPECT_FLOAT_EQ(Controller().height(), 1.2f);
  EXPECT_TRUE(player->OnSwapHeight);

  TickSeconds(0.15f);
  EXPECT_GT(ViewHeight(), 1.0f);
  EXPECT_LT(ViewHeight(), 1.6f);
  PressCrouch();  // refused while the view point is still moving
  EXPECT_EQ(State(), MovementState::Crouch);

  // Together with the 0.15 s above this makes about 0.35 s, enough for the ease to finish and a
  // new press to be accepted.
  TickSeconds(0.2f);
  EXPECT_FALSE(player->OnSwapHeight);
  EXPECT_NEAR(ViewHeight(), 1.0f, 1e-4f);
  EXPECT_FALSE(player->IsObstacleAbove);  // the player's own hit box is not an obstacle

  player->SetMoveInput({1.f, 0.f});
  TickSeconds(3.f);
  EXPECT_NEAR(PlanarSpeed(), 2.7f, 0.05f);

  PressCrouch();
  EXPECT_EQ(State(), MovementState::Walk);
  EXPECT_EQ(player->PlayerHeightState, HeightState::OnStand);
  EXPECT_FLOAT_EQ(Controller().height(), 1.8f);
  TickSeconds(0.4f);
  EXPECT_NEAR(ViewHeight(), 1.6f, 1e-4f);
  // Two swaps for three presses: the refused one must not raise the callback.
  EXPECT_EQ(swaps, 2);
}

TEST_F(PlayerMovementTest, StaysCrouchedUnderALowCeiling) {
  Box({0.f, 2.f, 5.f}, {4.f, 1.f, 4.f});  // underside at 1.5 m, from z = 3 to z = 7
  Spawn();
  PressCrouch();
  TickSeconds(0.5f);
  player->SetMoveInput({0.f, 1.f});
  while (Feet().z < 5.f) Tick();
  player->SetMoveInput({0.f, 0.f});
  // Lets the player come to rest while still under the box, which ends at z = 7.
  TickSeconds(1.f);
  // The gap of 1.5 m takes the crouched body of 1.2 m but not the standing one of 1.8 m.
  EXPECT_TRUE(player->IsObstacleAbove);

  // Both a crouch press and a jump press would leave the crouch, so both have to be refused here,
  // with the height unchanged.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) {
      PressCrouch();
    } else {
      PressJump();
    }
    EXPECT_EQ(State(), MovementState::Crouch);
    EXPECT_FLOAT_EQ(Controller().height(), 1.2f);
  }

  player->SetMoveInput({0.f, 1.f});
  while (Feet().z < 8.f) Tick();
  player->SetMoveInput({0.f, 0.f});
  Tick();
  EXPECT_FALSE(player->IsObstacleAbove);
  PressCrouch();
  EXPECT_EQ(State(), MovementState::Idle);
}

TEST_F(PlayerMovementTest, SlidesOnlyFastEnoughAndEndsCrouched) {
  Spawn();
  player->SetMoveInput({0.f, 1.f});
  player->RunButtonPressed = true;
  // One tick to enter Walk and one to enter Rush, which leaves the player sprinting but still
  // slow.
  Tick(2);
  ASSERT_EQ(State(), MovementState::Rush);
  ASSERT_LT(PlanarSpeed(), 5.4f);
  // 4.5 × 1.2 = 5.4, the bound asserted just above.
  PressCrouch();  // still below walk speed × 1.2
  EXPECT_EQ(State(), MovementState::Rush);

  TickSeconds(3.f);
  PressCrouch();
  EXPECT_EQ(State(), MovementState::Slide);
  EXPECT_EQ(player->PlayerHeightState, HeightState::OnCrouch);
  EXPECT_FLOAT_EQ(Controller().height(), 1.2f);
  Tick();
  EXPECT_NEAR(PlanarSpeed(), 18.f, 0.5f);  // walk speed × 4

  int frames = 0;
  while (State() == MovementState::Slide && frames < Frames(10.f)) {
    Tick();
    ++frames;
  }
  EXPECT_EQ(State(), MovementState::Crouch);
  // The expected time is that of a speed falling as 18·e^-t until it reaches 0.9: ln(20) is about
  // 3.0 s. A change to the slide's start speed, its decay or its end speed moves this number.
  EXPECT_NEAR(frames * kDt, std::log(18.f / 0.9f), 0.2f);
  EXPECT_FALSE(player->OnSwapHeight);  // no second crouch on entering Crouch from Slide
  EXPECT_NEAR(ViewHeight(), 1.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, FallingFromACrouchStandsUpAndASlideOffAnEdgeLandsCrouched) {
  struct Case {
    bool slide;
    MovementState landing;
    float height;
  };
  const Case kCases[] = {{false, MovementState::Idle, 1.8f}, {true, MovementState::Crouch, 1.2f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.slide);
    engine::GameObject* platform = Box({0.f, 1.f, -10.f}, {4.f, 2.f, 24.f});  // edge at z = 2
    // The platform runs from z = -22 to z = 2. Three seconds at the sprint speed of 6.75 cover at
    // most about 20.3 m, so the player is still short of the edge when the slide starts.
    Spawn(player_test::ShippedTuning(), {0.f, 2.f, -20.f});
    if (c.slide) {
      player->SetMoveInput({0.f, 1.f});
      player->RunButtonPressed = true;
      TickSeconds(3.f);
      PressCrouch();
      ASSERT_EQ(State(), MovementState::Slide);
    } else {
      PressCrouch();  // before the stick: from Idle, stick input would win over the press
      ASSERT_EQ(State(), MovementState::Crouch);
      player->SetMoveInput({0.f, 1.f});
    }
    while (State() != MovementState::Fall && Feet().z < 15.f) Tick();
    ASSERT_EQ(State(), MovementState::Fall);
    // Checked as the fall begins: the crouched walker has already stood up to 1.8, while the
    // slider keeps its 1.2 and so lands crouched.
    EXPECT_FLOAT_EQ(Controller().height(), c.height);
    // The stick stays pushed until the player is clear of the edge it is falling from.
    for (int i = 0; i < Frames(1.f) && Feet().y > 1.f; ++i) Tick();
    player->SetMoveInput({0.f, 0.f});
    player->RunButtonPressed = false;
    TickSeconds(2.f);
    EXPECT_EQ(State(), c.landing);
    EXPECT_NEAR(Feet().y, 0.f, 0.05f);
    engine::GameObject::Destroy(player->gameObject());
    // The platform goes too, or the next case would place a second one in the same spot.
    engine::GameObject::Destroy(platform);
    Tick();
  }
}

TEST_F(PlayerMovementTest, FootstepsAlternateAtTheGaitsPace) {
  struct Case {
    bool sprint;
    float stepSeconds;
    float impulse;
  };
  constexpr Case kCases[] = {{false, 0.45f, 1.0f}, {true, 0.32f, 1.6f}};
  static std::vector<std::pair<int, float>>* s_Steps;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sprint);
    std::vector<std::pair<int, float>> steps;
    s_Steps = &steps;
    Spawn();
    // Stores the tick number with each step, so that the pace can be worked out from differences
    // between ticks.
    Movement().StepSideCb().AddListener([](float side) {
      s_Steps->emplace_back(static_cast<int>(engine::Time::frameCount()), side);
    });
    player->SetMoveInput({0.f, 1.f});
    player->RunButtonPressed = c.sprint;
    TickSeconds(3.f);
    // Discards the steps taken while speeding up, whose spacing may differ from the steady pace.
    steps.clear();
    TickSeconds(2.f);
    // Two seconds hold at least four steps even at the slower pace: 2 / 0.45 is about 4.4.
    ASSERT_GE(steps.size(), 4u);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      EXPECT_FLOAT_EQ(std::fabs(steps[i].second), c.impulse);
      // The sign carries the side and the size carries the strength, so alternating feet give
      // exact negatives, such as 1.6 then -1.6.
      EXPECT_FLOAT_EQ(steps[i].second, -steps[i - 1].second);
      EXPECT_NEAR((steps[i].first - steps[i - 1].first) * kDt, c.stepSeconds, 1.5f * kDt);
    }
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

// A paused world must not make a walking player fall, a jump drift or a slide end.
TEST_F(PlayerMovementTest, FrozenTimeHoldsEveryState) {
  struct Case {
    MovementState state;
  };
  constexpr Case kCases[] = {{MovementState::Walk}, {MovementState::Jump}, {MovementState::Slide}};
  for (const Case c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Spawn();
    player->SetMoveInput({0.f, 1.f});
    // Only the slide needs the sprint, since a crouch press at walking speed would not start one.
    player->RunButtonPressed = c.state == MovementState::Slide;
    TickSeconds(3.f);
    if (c.state == MovementState::Jump) {
      PressJump();
      Tick(5);
    }
    if (c.state == MovementState::Slide) PressCrouch();
    ASSERT_EQ(State(), c.state);
    const glm::vec3 feet = Feet();
    const glm::vec3 velocity = player->Velocity().Val();

    engine::Time::SetTimeScale(0.f);
    // The engine keeps ticking here while game time stands still, so each state is really updated
    // with a zero step.
    TickSeconds(2.f);
    EXPECT_EQ(State(), c.state);
    // Exact equality on purpose: even a tiny drift per tick would mean that something still moves
    // in a paused world.
    EXPECT_EQ(Feet(), feet);
    EXPECT_EQ(player->Velocity().Val(), velocity);
    // A velocity measured as distance over time would divide by zero here and stop being finite.
    EXPECT_TRUE(std::isfinite(Movement().RealVelWorld().x));

    engine::Time::SetTimeScale(1.f);
    Tick(3);
    // Shows that the player resumes, so the equalities above were not met by one that was stuck.
    EXPECT_NE(Feet(), feet);
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

TEST_F(PlayerMovementTest, SteadyMovementAllocatesNothing) {
  Spawn();
  player->SetMoveInput({0.3f, 1.f});
  player->RunButtonPressed = true;
  TickSeconds(1.f);
  PressCrouch();  // warms the slide and the view point's ease
  // The slide lasts about 3 s, so after 4 s the player is crouched and the press below stands it
  // up.
  TickSeconds(4.f);
  player->RunButtonPressed = false;

  // Created after the warm-up, so that one-time allocations of the first slide and ease are not
  // counted.
  testing_support::AllocationCounter counter;
  PressCrouch();
  TickSeconds(1.f);
  PressJump();
  TickSeconds(2.f);
  EXPECT_EQ(counter.Allocations(), 0u);
}

/// Feet positions over a scripted run in a fresh world.
std::vector<glm::vec3> ScriptedRun() {
  engine::Engine engine;
  engine::PhysicsWorld world;
  game::GameLayers::Define();
  engine::GameObject* floor = engine::GameObject::Create("floor");
  floor->SetLayer(game::GameLayers::kObstacle);
  floor->transform()->SetPosition({0.f, -0.5f, 0.f});
  floor->AddComponent<engine::BoxCollider>()->SetSize({40.f, 1.f, 40.f});
  // The wall covers x from -1 to 3 and z from 5.75 to 6.25, across the first leg of the run, so
  // that collision response is part of what must repeat.
  engine::GameObject* wall = engine::GameObject::Create("wall");
  wall->SetLayer(game::GameLayers::kObstacle);
  wall->transform()->SetPosition({1.f, 1.f, 6.f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({4.f, 2.f, 0.5f});
  game::PlayerEntity* player = game::BuildPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});

  std::vector<glm::vec3> feet;
  for (int frame = 0; frame < Frames(6.f); ++frame) {
    player->SetMoveInput(frame < Frames(3.f) ? glm::vec2(0.2f, 1.f) : glm::vec2(-1.f, 0.3f));
    player->RunButtonPressed = frame > 30 && frame < 120;
    // Both buttons are written on every frame, so a press is true for its own frame and cleared on
    // the next.
    player->JumpButtonDown = frame == 150 || frame == 250;
    player->CrouchButtonDown = frame == 100 || frame == 300;
    engine.Tick();
    feet.push_back(player->transform()->position());
  }
  // Layers and the collision matrix outlive the local engine and world. Without the fixture's
  // destructor they have to be put back here, or the second run and later tests would start from
  // changed settings.
  engine::PhysicsWorld::ResetLayerCollisionMatrix();
  engine::Layers::ResetToBuiltIns();
  return feet;
}

TEST(PlayerMovementDeterminism, SameInputsGiveTheSamePositions) {
  const std::vector<glm::vec3> first = ScriptedRun();
  const std::vector<glm::vec3> second = ScriptedRun();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compares without tolerance and stops at the first differing frame, since the frames after it
    // would differ as a consequence.
    ASSERT_EQ(first[i], second[i]) << "frame " << i;
  }
  // Two runs in which the player never moved would also match; this rules that out.
  EXPECT_GT(glm::length(first.back() - first.front()), 5.f);
}

}  // namespace
