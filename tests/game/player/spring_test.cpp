/*
 * Checks the springs that move and turn the player's arms, first the weight curve of a single
 * movement and then whole springs on a scene node. A SpringMovement turns elapsed time into a
 * weight, a Spring applies the weighted offsets on top of the node's rest pose, and the
 * SpringManager advances the registered springs once per engine tick. A spring has to be bound
 * with Init and given a movement before igniting it has an effect. The scene tests read the weight
 * back from the node's pose, not from the spring.
 */
#include "game/player/spring.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/definition_loader.h"
#include "game/player/spring_manager.h"
#include "game/player/spring_movement.h"
#include "game/player/wrap_angle_util.h"
#include "support/log_capture.h"

namespace {

using game::Spring;
using game::SpringManager;
using game::SpringMovement;
using game::SpringMovementSetting;
using game::SpringMovementType;
using game::SpringState;

constexpr float kDt = engine::Engine::kDefaultFixedStep;  // seconds per frame

SpringMovementSetting PositionOnly(float pressedTime, float recoverTime, float elastic) {
  SpringMovementSetting s;
  s.isAffectPos = true;
  // One unit along x, so the node's shift in x equals the weight directly.
  s.targetPosOffset = {1.f, 0.f, 0.f};
  s.pressedTime = pressedTime;
  s.recoverTime = recoverTime;
  s.elastic = elastic;
  return s;
}

TEST(SpringMovement, APressClimbsByFrameOverPressTimeAndSettlesAtOne) {
  SpringMovement aim(PositionOnly(0.2f, 0.25f, 0.5f));
  aim.Switch2Press();
  int passed = 0;  // the call in which t first passed 1
  for (int call = 1; call <= 20 && passed == 0; ++call) {
    aim.UpdateCurT(kDt);
    if (aim.CurLerpT() >= 1.f) passed = call;
    if (passed == 0) {
      // 0.2 s of press at 60 frames a second is 12 frames, so a call adds 1/12.
      EXPECT_NEAR(aim.CurLerpT(), call / 12.f, 1e-5f);
    }
  }
  // Twelve float additions of the step may land just below 1, which moves the crossing to the
  // thirteenth call.
  EXPECT_GE(passed, 12);
  EXPECT_LE(passed, 13);
  EXPECT_LT(aim.CurLerpT(), 1.f + 1.f / 12.f + 1e-5f) << "it may pass 1 for one update";
  aim.UpdateCurT(kDt);
  EXPECT_EQ(aim.CurLerpT(), 1.f);
}

TEST(SpringMovement, AStifflessReleaseFallsWithTheSquareOfTheTimeLeft) {
  // The press time is shorter than a frame: the first update overshoots 1 and the second settles
  // it there, so the release starts from exactly 1.
  SpringMovement aim(PositionOnly(0.01f, 0.5f, 0.f));
  aim.Switch2Press();
  aim.UpdateCurT(kDt);
  aim.UpdateCurT(kDt);
  ASSERT_EQ(aim.CurLerpT(), 1.f);
  aim.Switch2Release();
  for (int frame = 1; frame <= 30; ++frame) {
    aim.UpdateCurT(kDt);
    // The release lasts 30 frames; at frame 15 half the time is left, so the weight is 0.5 * 0.5 =
    // 0.25.
    const float left = (0.5f - frame * kDt) / 0.5f;
    SCOPED_TRACE(frame);
    EXPECT_NEAR(aim.CurLerpT(), left * left, 1e-4f);
  }
  EXPECT_NEAR(aim.CurLerpT(), 0.f, 1e-4f);
  aim.UpdateCurT(kDt);
  EXPECT_NEAR(aim.CurLerpT(), 0.f, 1e-4f) << "a spent release holds still";
}

TEST(SpringMovement, DesignerTimesOfZeroAndRunawayStiffnessStayFinite) {
  // Both times end up as divisors in the usual curve, so zero needs its own path: one update must
  // reach the end value instead of giving infinity or NaN.
  SpringMovement instant(PositionOnly(0.f, 0.f, 2.f));
  instant.Switch2Press();
  instant.UpdateCurT(kDt);
  EXPECT_EQ(instant.CurLerpT(), 1.f) << "no press time presses at once";
  instant.Switch2Release();
  instant.UpdateCurT(kDt);
  EXPECT_EQ(instant.CurLerpT(), 0.f) << "no recover time lets go at once";

  SpringMovement wild(PositionOnly(0.1f, 5.f, 1e6f));
  wild.Switch2Impulse(1.f);
  // 300 frames are 5 s, the whole recover time, so the extreme stiffness is followed until the
  // movement is spent.
  for (int frame = 0; frame < 300; ++frame) {
    wild.UpdateCurT(kDt);
    ASSERT_TRUE(std::isfinite(wild.CurLerpT())) << frame;
  }
}

/// A node with a spring on it, registered with a spring manager that the engine advances.
class SpringScene : public testing::Test {
 protected:
  SpringScene() {
    // The manager is created before a test binds a spring, since Init registers the spring with
    // it.
    engine::GameObject::Create("SpringManager")->AddComponent<SpringManager>();
    node = engine::GameObject::Create("Pivot")->transform();
    node->SetLocalPosition(kRest);
    node->SetLocalEulerAngles(kRestEuler);
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }
  // Rounds to the nearest frame: 0.17 s is 10.2 frames and becomes 10.
  int Frames(float seconds) const { return static_cast<int>(std::lround(seconds / kDt)); }

  /// How far along `target` (an offset from rest) the node stands: 1 at the target.
  float PosWeight(const glm::vec3& target) const {
    // Projects the shift onto the target: for a target of (1, 0, 0), a shift of 0.5 in x gives
    // 0.5, and a swing to the other side gives a negative weight.
    return glm::dot(node->localPosition() - kRest, target) / glm::dot(target, target);
  }
  /// The same for the turn, read back from the rotation the spring applied on top of rest.
  float RotWeight(const glm::vec3& target) const {
    // Multiplying by the inverse of the rest rotation leaves just the spring's own turn, and
    // wrapping keeps a small negative angle from reading as almost a full circle.
    const glm::quat rest = engine::Quat::Euler(kRestEuler);
    const glm::vec3 turned = game::WrapAngleUtil::WrapAngle(
        engine::Quat::ToEuler(engine::Quat::Inverse(rest) * node->localRotation()));
    return glm::dot(turned, target) / glm::dot(target, target);
  }

  // Neither rest value is zero, so a spring that wrote its offset as an absolute pose would be
  // noticed.
  static constexpr glm::vec3 kRest{0.2f, -0.3f, 0.4f};
  static constexpr glm::vec3 kRestEuler{0.f, 10.f, 0.f};
  engine::Engine engine;
  engine::Transform* node = nullptr;
};

game::DefinitionSet& Shipped() {
  // Loaded on the first call and shared afterwards, so the folder is read once and references into
  // the set stay valid.
  static game::DefinitionSet set = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  return set;
}

// Each shipped movement as the arms ignite it: aim and sprint are held (and let go after
// `holdSeconds`), footsteps kick with strength 1. A kick first swings away from the target.
struct MovementCase {
  SpringMovementType type;
  SpringState ignite;
  float holdSeconds;    // pressed: held this long, then let go
  float fullBySeconds;  // pressed: at the full weight by then
  // Bounds for the signed weight of largest size. A press may reach a little over 1 because of the
  // one-frame overshoot, while a kick peaks on the negative side.
  float extremeMin, extremeMax;
  float settleSeconds;  // after the kick or the release, back within 0.01 of rest
};
constexpr MovementCase kShippedMovements[] = {
    {SpringMovementType::Aim, SpringState::Press, 0.3f, 0.17f, 1.f, 1.12f, 0.27f},
    // Position and turn each advance it, so it presses in half its time.
    {SpringMovementType::Run, SpringState::Press, 0.3f, 0.134f, 1.f, 1.12f, 0.37f},
    {SpringMovementType::CommonHorizontal, SpringState::Impulse, 0.f, 0.f, -0.1f, -0.06f, 0.36f},
    {SpringMovementType::CommonVertical, SpringState::Impulse, 0.f, 0.f, -0.1f, -0.06f, 0.36f},
    {SpringMovementType::RunVertical, SpringState::Impulse, 0.f, 0.f, -0.1f, -0.06f, 0.31f},
    {SpringMovementType::CommonRot, SpringState::Impulse, 0.f, 0.f, -0.1f, -0.06f, 0.36f},
};

TEST_F(SpringScene, EachShippedMovementPressesOrSwaysAndComesBackToRest) {
  ASSERT_FALSE(Shipped().weapons.empty());
  const auto& dict = Shipped().weapons.front()->SpringDict();
  for (const MovementCase& c : kShippedMovements) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ASSERT_EQ(dict.count(c.type), 1u);
    const SpringMovementSetting& setting = dict.at(c.type);
    Spring spring;
    spring.Init(node);
    spring.RegisterSpringMovement(c.type, setting);
    // The weight along whichever of position and turn the movement drives.
    const auto weight = [&] {
      return setting.isAffectPos ? PosWeight(setting.targetPosOffset)
                                 : RotWeight(setting.targetRotOffset);
    };
    spring.IgniteSpringMovement(c.type, c.ignite, 1.f);
    float extreme = 0.f;
    // This tick counts as the first held frame, which is why the loop starts at 1: a hold of 0.3 s
    // is 18 ticks, one here and 17 below. For a kick the hold is zero and the loop does not run.
    Tick();
    const float first = weight();
    for (int f = 1; f < Frames(c.holdSeconds); ++f) {
      Tick();
      // Compares by size but stores the signed value, so the direction of the swing is kept.
      extreme = std::abs(weight()) > std::abs(extreme) ? weight() : extreme;
      // f + 1 is the number of ticks so far; for 0.17 s the check falls on the tenth.
      if (f + 1 == Frames(c.fullBySeconds)) {
        EXPECT_GE(weight(), 1.f - 1e-4f) << "pressed in time";
      }
    }
    if (c.ignite == SpringState::Press) {
      EXPECT_GT(first, 0.f) << "a press moves towards the target";
      EXPECT_NEAR(weight(), 1.f, 1e-4f) << "held at the target";
      if (setting.isAffectPos && setting.isAffectRot) {
        EXPECT_NEAR(RotWeight(setting.targetRotOffset), 1.f, 1e-3f);
      }
      // For a held movement, Rest means let go: the weight then falls back over its recover time.
      spring.IgniteSpringMovement(c.type, SpringState::Rest, 0.f);
    } else {
      EXPECT_LT(first, 0.f) << "a kick swings away from the target first";
      // The rotation must equal rest exactly when the movement leaves rotation alone, and must
      // differ when it does not.
      EXPECT_EQ(node->localRotation() == engine::Quat::Euler(kRestEuler), !setting.isAffectRot);
    }
    for (int f = 0; f < Frames(c.settleSeconds); ++f) {
      Tick();
      extreme = std::abs(weight()) > std::abs(extreme) ? weight() : extreme;
    }
    EXPECT_GE(extreme, c.extremeMin);
    EXPECT_LE(extreme, c.extremeMax);
    EXPECT_NEAR(weight(), 0.f, 0.01f) << "back at rest";
    spring.Init(nullptr);  // puts the node back for the next row
    spring.OnDestroy();
  }
}

TEST_F(SpringScene, RebindingRestoresTheOldNodeAndForgetsItsMovements) {
  Spring spring;
  spring.Init(node);
  spring.RegisterSpringMovement(SpringMovementType::Aim, PositionOnly(0.1f, 0.2f, 0.5f));
  spring.IgniteSpringMovement(SpringMovementType::Aim, SpringState::Press, 0.f);
  // The press takes 0.1 s, or 6 frames, so ten ticks leave the node fully displaced before the
  // rebind.
  Tick(10);
  ASSERT_NEAR(node->localPosition().x, kRest.x + 1.f, 1e-4f);

  engine::Transform* next = engine::GameObject::Create("NextPivot")->transform();
  next->SetLocalPosition({5.f, 0.f, 0.f});
  spring.Init(next);
  EXPECT_EQ(node->localPosition(), kRest) << "the old pivot is put back before it goes";
  EXPECT_EQ(spring.OriPos(), glm::vec3(5.f, 0.f, 0.f));
  EXPECT_EQ(spring.Movement(SpringMovementType::Aim), nullptr);
  Tick(5);
  EXPECT_EQ(next->localPosition(), glm::vec3(5.f, 0.f, 0.f)) << "no movement, no motion";

  engine::GameObject::Destroy(next->gameObject());
  // The bound pivot is gone after this tick, so the next Init must notice the dead handle and skip
  // putting the old node back.
  Tick();
  spring.Init(node);  // the destroyed pivot is not touched
  EXPECT_EQ(spring.HandleT(), node);
}

TEST_F(SpringScene, AZeroKickAndAMissingMovementMoveNothing) {
  testing_support::LogCapture log;
  Spring spring;
  spring.Init(node);
  spring.RegisterSpringMovement(SpringMovementType::CommonHorizontal,
                                PositionOnly(0.1f, 0.35f, 2.f));
  spring.IgniteSpringMovement(SpringMovementType::CommonHorizontal, SpringState::Impulse, 0.f);
  for (int i = 0; i < 3; ++i) {
    // This type was not registered: igniting it must change nothing, and repeating it must not
    // repeat the message.
    spring.IgniteSpringMovement(SpringMovementType::CommonRot, SpringState::Impulse, 1.f);
  }
  Tick(30);
  EXPECT_EQ(node->localPosition(), kRest);
  EXPECT_EQ(node->localRotation(), engine::Quat::Euler(kRestEuler));
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Invalid Spring Name"), 1)
      << "said once for the gun, not at every footstep";
}

TEST_F(SpringScene, TheManagerAdvancesEachSpringOnceAndForgetsOneThatDies) {
  SpringManager* manager = SpringManager::Instance();
  ASSERT_NE(manager, nullptr);
  auto spring = std::make_unique<Spring>();
  spring->Init(node);
  // Binding again must not register the spring twice, or it would advance two steps per frame.
  spring->Init(node);
  EXPECT_EQ(manager->SpringCount(), 1u);
  spring->RegisterSpringMovement(SpringMovementType::Aim, PositionOnly(0.5f, 0.5f, 0.f));
  spring->IgniteSpringMovement(SpringMovementType::Aim, SpringState::Press, 0.f);
  Tick(3);
  // Three frames of 1/60 s over a press of 0.5 s give 0.1; a spring advanced twice per tick would
  // stand at 0.2.
  EXPECT_NEAR(PosWeight({1.f, 0.f, 0.f}), 3.f * kDt / 0.5f, 1e-4f) << "one step per frame";

  // A stray second manager does not advance it again.
  engine::GameObject::Create("Stray")->AddComponent<SpringManager>();
  Tick(1);
  EXPECT_NEAR(PosWeight({1.f, 0.f, 0.f}), 4.f * kDt / 0.5f, 1e-4f);

  // Destroying the spring must remove it from the manager, which would otherwise reach into freed
  // memory on the next tick.
  spring.reset();
  EXPECT_EQ(manager->SpringCount(), 0u);
  Tick(1);  // nothing left pointing at it
}

}  // namespace
