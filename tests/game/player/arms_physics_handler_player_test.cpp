/*
 * Checks how the gun's pivot is moved by springs in answer to the hands' state and to footsteps. A
 * state change starts or ends the aim and sprint movements, a step call gives an impulse to the
 * sway movements, and the spring manager carries them forward on each tick. The tests then read
 * either the pivot's local pose or a movement's signed weight. Each test calls Build first, and
 * registering the weapon again is how a test puts the movements back at rest.
 */
#include "game/player/arms_physics_handler_player.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/base/quat.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/items/definition_loader.h"
#include "game/player/spring_manager.h"
#include "player_scene.h"
#include "support/alloc_counter.h"

namespace {

using game::HandEquipState;
using game::SpringMovementType;
using game::SpringState;

/// The player with a gun's pivot under its body, bound as the equipment machine binds a new
/// gun's pivot, and a spring manager advancing it.
class ArmsTest : public player_test::PlayerScene {
 protected:
  // Must run before anything else in a test, as the pointers below are null until then. The tuning
  // is handed to Spawn, so it has to be changed before this call.
  void Build(game::PlayerTuning tuning = player_test::ShippedTuning()) {
    engine::GameObject::Create("SpringManager")->AddComponent<game::SpringManager>();
    Spawn(tuning);
    arms = player->PhysicHandler();
    ASSERT_NE(arms, nullptr);
    definitions = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
    ASSERT_FALSE(definitions.weapons.empty());
    // A plain pointer into definitions, which owns the weapon data; it stays valid because
    // definitions is a member and lives as long as the fixture.
    gun = definitions.weapons.front().get();
    pivot = engine::GameObject::Create("EquipmentPivot", player->transform())->transform();
    // The pose is set before the pivot is bound, since the tests expect the springs to bring the
    // pivot back to exactly this position.
    pivot->SetLocalPosition(kRest);
    // The player gets the gun first: the arms' own RegisterWeapon takes no argument and has to
    // find the gun already in place.
    player->RegisterWeapon(gun, nullptr);
    arms->SetHandleT(pivot);
    arms->RegisterWeapon();
  }

  // Puts the state machine straight into a state, without the input and timing that would lead
  // there in play.
  void Enter(HandEquipState state) { player->EquipmentStateFsm().PerformTransition(state); }
  const game::SpringMovement& Sway(SpringMovementType type) {
    return *arms->MovementSpring().Movement(type);
  }
  const game::SpringMovementSetting& Authored(SpringMovementType type) {
    return gun->SpringDict().at(type);
  }

  // Not zero on any axis, so a pivot that was reset to the origin cannot pass for one at rest.
  static constexpr glm::vec3 kRest{0.1f, 1.4f, 0.3f};
  game::ArmsPhysicsHandler_Player* arms = nullptr;
  game::DefinitionSet definitions;
  const game::WeaponDataSO* gun = nullptr;
  engine::Transform* pivot = nullptr;
};

TEST_F(ArmsTest, AimingAndSprintingMoveThePivotAsTheHandsChangeState) {
  Build();
  const glm::vec3 aimed = kRest + Authored(SpringMovementType::Aim).targetPosOffset;
  Enter(HandEquipState::Idle);
  Enter(HandEquipState::Aim);
  TickSeconds(0.3f);
  EXPECT_NEAR(glm::distance(pivot->localPosition(), aimed), 0.f, 1e-4f);

  // Firing while aimed leaves and re-enters the aim: the arms stay in the sights.
  Enter(HandEquipState::AimFire);
  // A few frames are left to pass in AimFire, because an aim that was let go on the change would
  // only show once the spring had moved.
  Tick(3);
  EXPECT_NEAR(glm::distance(pivot->localPosition(), aimed), 0.f, 1e-4f);
  Enter(HandEquipState::Aim);

  Enter(HandEquipState::Idle);
  TickSeconds(0.3f);
  // The way back is held to a looser tolerance than the way in, 0.002 against 0.0001.
  EXPECT_NEAR(glm::distance(pivot->localPosition(), kRest), 0.f, 0.002f) << "out of the sights";

  Enter(HandEquipState::Run);
  TickSeconds(0.3f);
  const auto& run = Authored(SpringMovementType::Run);
  EXPECT_NEAR(glm::distance(pivot->localPosition(), kRest + run.targetPosOffset), 0.f, 1e-4f);
  EXPECT_LT(engine::Quat::Angle(pivot->localRotation(), engine::Quat::Euler(run.targetRotOffset)),
            0.1f);
  Enter(HandEquipState::Idle);
  // Checked with no tick in between: leaving Run ends its movement at once instead of letting it
  // swing out.
  EXPECT_EQ(Sway(SpringMovementType::Run).CurState(), SpringState::Rest);
}

// The factor multiplies the sway measured in Idle for the same step. If that were -0.10, Aim at
// 0.3 would have to give -0.03 and Reload at 0.5 would have to give -0.05.
struct FactorCase {
  HandEquipState state;
  float factor;
};
constexpr FactorCase kFactors[] = {
    {HandEquipState::Idle, 1.f},     {HandEquipState::HipFire, 1.f}, {HandEquipState::Aim, 0.3f},
    {HandEquipState::AimFire, 0.3f}, {HandEquipState::Reload, 0.5f}, {HandEquipState::Run, 1.f},
    {HandEquipState::Equip, 1.f},    {HandEquipState::UnEquip, 1.f}, {HandEquipState::UseItem, 1.f},
};

TEST_F(ArmsTest, FootstepsSwayTheArmsScaledByWhatTheHandsAreDoing) {
  Build();
  constexpr int kFrames = 5;
  // Plays one identical step in the given state and returns the three weights, sideways, twist and
  // vertical, as x, y and z. The reset comes first, or what is left of the previous case's swing
  // would add to this one; the state is entered before the step so that its factor applies to the
  // impulse.
  const auto swayAfterAStep = [&](HandEquipState state) {
    arms->RegisterWeapon();  // every movement back at rest
    Enter(state);
    arms->OnStepHorizontalOffset(1.f);
    // The opposite sign to the sideways step is deliberate for the checks below: sideways and
    // vertical weights come out negative and the twist positive.
    arms->OnStepRot(-1.f);
    arms->OnStepVerticalOffset(1.f);
    Tick(kFrames);
    return glm::vec3(Sway(SpringMovementType::CommonHorizontal).CurLerpT(),
                     Sway(SpringMovementType::CommonRot).CurLerpT(),
                     Sway(SpringMovementType::CommonVertical).CurLerpT());
  };
  // The Idle run is the baseline for the whole table. The bounds after it make sure that it really
  // moved, since with a baseline of zero every factor would match.
  const glm::vec3 plain = swayAfterAStep(HandEquipState::Idle);
  ASSERT_LT(plain.x, -0.01f) << "a step swings away from the target first";
  EXPECT_GT(plain.y, 0.01f) << "the other foot twists the other way";
  EXPECT_LT(plain.z, -0.01f) << "a step dips the gun";
  for (const FactorCase& c : kFactors) {
    SCOPED_TRACE(static_cast<int>(c.state));
    const glm::vec3 sway = swayAfterAStep(c.state);
    EXPECT_NEAR(sway.x, plain.x * c.factor, 1e-5f);
    EXPECT_NEAR(sway.y, plain.y * c.factor, 1e-5f);
    EXPECT_NEAR(sway.z, plain.z * c.factor, 1e-5f);
  }
}

TEST_F(ArmsTest, TheShakeSettingScalesTheFootstepSwayAndNoneLeavesTheArmsStill) {
  Build();
  const auto swayAfterAStep = [&](float shake) {
    arms->RegisterWeapon();
    // Sent on each call, so a run does not depend on the scale that the previous one left behind.
    game::SettingMessageHub::OnScreenShakeScaleChange.Invoke(shake);
    Enter(HandEquipState::Idle);
    arms->OnStepHorizontalOffset(1.f);
    arms->OnStepRot(-1.f);
    arms->OnStepVerticalOffset(1.f);
    Tick(5);
    return glm::vec3(Sway(SpringMovementType::CommonHorizontal).CurLerpT(),
                     Sway(SpringMovementType::CommonRot).CurLerpT(),
                     Sway(SpringMovementType::CommonVertical).CurLerpT());
  };
  const glm::vec3 plain = swayAfterAStep(1.f);
  ASSERT_LT(plain.x, -0.01f);
  const glm::vec3 half = swayAfterAStep(0.5f);
  EXPECT_NEAR(half.x, plain.x * 0.5f, 1e-5f);
  EXPECT_NEAR(half.z, plain.z * 0.5f, 1e-5f);
  // Compared exactly: the same steps from the same rest must give the same floats, which also
  // shows that the run at half shake left nothing behind.
  EXPECT_EQ(swayAfterAStep(1.f), plain) << "full shake is the design's, to the bit";

  game::SettingMessageHub::OnScreenShakeScaleChange.Invoke(0.f);
  arms->RegisterWeapon();
  // Here the steps come from two seconds of walking rather than from direct calls, so the path
  // from the movement to the arms is covered as well.
  player->SetMoveInput({0.f, 1.f});
  TickSeconds(2.f);
  EXPECT_EQ(pivot->localPosition(), kRest) << "steps with no shake move nothing";
  EXPECT_EQ(pivot->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  // Puts the scale back to full for whatever still listens on the hub, which is shared and not
  // part of the fixture.
  game::SettingMessageHub::OnScreenShakeScaleChange.Invoke(1.f);
}

TEST_F(ArmsTest, ASprintingStepBobsWithItsOwnMovement) {
  Build();
  // IsRunning, not the hands' state, is what chooses the vertical movement here; no state is
  // entered in this test. The impulse shows at once, before any tick.
  player->IsRunning = true;
  arms->OnStepVerticalOffset(1.6f);
  EXPECT_EQ(Sway(SpringMovementType::RunVertical).CurState(), SpringState::Impulse);
  EXPECT_EQ(Sway(SpringMovementType::CommonVertical).CurState(), SpringState::Rest);
  player->IsRunning = false;
  arms->OnStepVerticalOffset(1.f);
  EXPECT_EQ(Sway(SpringMovementType::CommonVertical).CurState(), SpringState::Impulse);
}

TEST_F(ArmsTest, WalkingFootstepsAlternateTheSwaySideToSide) {
  Build();
  std::vector<float> steps;
  // Kept in a variable because the same listener is needed again to remove it. It writes through a
  // pointer to the local vector, so it must be removed before the test ends.
  const game::CustomEvent<float>::Listener hear = [out = &steps](float impulse) {
    out->push_back(impulse);
  };
  Movement().StepSideCb().AddListener(hear);
  Enter(HandEquipState::Idle);
  player->SetMoveInput({0.f, 1.f});
  std::vector<float> swayAfterStep;  // the sideways weight two frames after each step
  std::size_t seen = 0;
  for (int frame = 0; frame < player_test::Frames(2.5f); ++frame) {
    Tick();
    // The step was heard during the tick above; one more tick gives the spring time to move before
    // the sample. Updating seen before that tick means a step falling within it is still picked up
    // on the next pass.
    if (steps.size() > seen) {
      seen = steps.size();
      Tick();
      swayAfterStep.push_back(Sway(SpringMovementType::CommonHorizontal).CurLerpT());
    }
  }
  Movement().StepSideCb().RemoveListener(hear);
  ASSERT_GE(steps.size(), 4u);
  for (std::size_t i = 0; i < swayAfterStep.size(); ++i) {
    SCOPED_TRACE(i);
    // A negative product means opposite signs: an impulse of 1 must be followed by a weight below
    // zero, and an impulse of -1 by one above it.
    EXPECT_LT(swayAfterStep[i] * steps[i], 0.f) << "each step swings away from its foot first";
    if (i > 0) {
      EXPECT_LT(steps[i] * steps[i - 1], 0.f) << "feet alternate";
    }
  }
}

TEST_F(ArmsTest, WithoutArmPhysicsFootstepsMoveNothingButAimingStillDoes) {
  game::PlayerTuning tuning = player_test::ShippedTuning();
  // Turns off only the footstep sway. The aim below must still take the pivot more than 0.05 away
  // from its rest.
  tuning.arms.UseArmPhysic = false;
  Build(tuning);
  Enter(HandEquipState::Idle);
  player->SetMoveInput({0.f, 1.f});
  TickSeconds(2.f);
  EXPECT_EQ(pivot->localPosition(), kRest);
  EXPECT_EQ(pivot->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  Enter(HandEquipState::Aim);
  TickSeconds(0.3f);
  EXPECT_GT(glm::distance(pivot->localPosition(), kRest), 0.05f);
}

TEST_F(ArmsTest, SwayingAimingAndSprintingAllocateNothing) {
  Build();
  Enter(HandEquipState::Idle);
  player->SetMoveInput({0.f, 1.f});
  TickSeconds(1.f);
  // Counting starts after a second of walking, so that what is allocated once on first use is not
  // held against the steady state.
  testing_support::AllocationCounter counter;
  TickSeconds(1.f);  // footsteps
  Enter(HandEquipState::Aim);
  TickSeconds(0.5f);
  Enter(HandEquipState::Run);
  arms->OnStepVerticalOffset(1.6f);
  TickSeconds(0.5f);
  Enter(HandEquipState::Idle);
  TickSeconds(0.5f);
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST_F(ArmsTest, ANewGunRebindsTheSpringAndTheDeadPlayerLeavesTheManager) {
  Build();
  Enter(HandEquipState::Idle);
  Enter(HandEquipState::Aim);
  TickSeconds(0.3f);
  // Binding another pivot in the middle of an aim is the hard case: the old pivot is displaced by
  // the spring at this moment and has to be put back without another tick.
  engine::Transform* next = engine::GameObject::Create("EquipmentPivot")->transform();
  arms->SetHandleT(next);
  arms->RegisterWeapon();
  EXPECT_EQ(pivot->localPosition(), kRest) << "the old pivot is left in its rest pose";
  EXPECT_EQ(arms->MovementSpring().HandleT(), next);
  EXPECT_EQ(Sway(SpringMovementType::Aim).CurState(), SpringState::Rest);

  ASSERT_EQ(game::SpringManager::Instance()->SpringCount(), 1u);
  // The spring belongs to the player, so the manager has to let go of it when the player is
  // destroyed; otherwise it would go on advancing a spring whose owner is gone.
  engine::GameObject::Destroy(player->gameObject());
  Tick();
  EXPECT_EQ(game::SpringManager::Instance()->SpringCount(), 0u);
}

}  // namespace
