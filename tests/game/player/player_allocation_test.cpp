// Every gait the player has, counted from its first frame: a stance change resizes the capsule
// and starts an ease, and neither may reach the heap (Bullet's own allocations included).
#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

#include "engine/tween/transform_tweens.h"
#include "player_scene.h"
#include "support/alloc_counter.h"

namespace {

using game::HeightState;
using game::MovementState;
using player_test::Frames;
using player_test::PlayerScene;

class PlayerAllocationTest : public PlayerScene {};

TEST_F(PlayerAllocationTest, WalkingCrouchingStandingAndJumpingAllocateNothing) {
  Spawn();
  // The interface runs tweens long before a raid, so the tween phase is joined by then.
  engine::TweenLocalMoveY(player->transform()->handle(), 0.f, 1.f).Kill();
  player->SetMoveInput({0.3f, 1.f});
  TickSeconds(1.f);

  struct Phase {
    const char* name;
    std::function<void()> run;
    MovementState state;
    HeightState height;
  };
  const auto walk = [&] { TickSeconds(1.f); };
  const auto toggleStance = [&] {
    PressCrouch();
    TickSeconds(1.f);
  };
  const auto jump = [&] {
    PressJump();
    TickSeconds(1.5f);
  };
  const Phase kPhases[] = {
      {"walking", walk, MovementState::Walk, HeightState::OnStand},
      {"crouching", toggleStance, MovementState::Crouch, HeightState::OnCrouch},
      {"standing", toggleStance, MovementState::Walk, HeightState::OnStand},
      {"jumping", jump, MovementState::Walk, HeightState::OnStand},
      {"crouching again", toggleStance, MovementState::Crouch, HeightState::OnCrouch},
  };
  for (const Phase& phase : kPhases) {
    SCOPED_TRACE(phase.name);
    testing_support::AllocationCounter counter;
    phase.run();
    const std::size_t allocations = counter.Allocations();
    EXPECT_EQ(allocations, 0u) << allocations / static_cast<double>(Frames(1.f))
                               << " per tick over about a second";
    EXPECT_EQ(State(), phase.state);
    EXPECT_EQ(player->PlayerHeightState, phase.height);
  }
}

}  // namespace
