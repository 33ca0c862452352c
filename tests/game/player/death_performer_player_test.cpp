/*
 * Kills and revives the player and follows what happens to the view. On death the camera is moved
 * onto a head that falls as a rigid body, while the arms are hidden; after three seconds the head
 * is frozen, and a revive undoes all of it at any point. The tests tell the phases apart by
 * whether the head is being simulated and by how far the camera leans. BuildWithArms has to come
 * first, as it finds the performer and the arms the helpers use.
 */
#include "game/player/death_performer_player.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/assets/asset_catalog.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_presentation.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "presentation_scene.h"
#include "support/log_capture.h"

namespace {

using player_test::PresentationScene;

class DeathPerformerTest : public PresentationScene {
 protected:
  void BuildWithArms() {
    Build({3.f, 0.f, -2.f}, true);
    death = player->GetComponentInChildren<game::DeathPerformer_Player>();
    ASSERT_NE(death, nullptr);
    arms = death->FpCam.Get();
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->name(), "Hands") << "arms and gun hide together";
  }
  void Kill() {
    game::Damage killing(1000.f, game::HitBoxTypeE::Common, {});
    killing.FinalDamage = 1000.f;
    player->ReceiveDamage(killing);
  }
  void Revive() { game::IngameMessageHub::CallPlayerRevive.Invoke(); }
  // True only if the head is both simulated and able to collide. False therefore means that at
  // least one of the two is off, not necessarily both.
  bool Rolling() const {
    return !death->headRigid.Get()->isKinematic() && death->boxCol.Get()->enabled();
  }
  /// Degrees between the camera's up and the world's.
  float Tilt() const {
    // The dot product of two unit vectors is the cosine of the angle: 1 gives 0 degrees, 0 gives
    // 90 and -1 gives 180. Rounding can push it slightly past 1, where acos returns NaN, hence the
    // clamp.
    const float c = glm::dot(view->Up(), glm::vec3(0.f, 1.f, 0.f));
    return glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
  }

  game::DeathPerformer_Player* death = nullptr;
  engine::GameObject* arms = nullptr;
};

TEST_F(DeathPerformerTest, DeathTipsTheViewOverOnTheFallingHeadUntilItRests) {
  BuildWithArms();
  EXPECT_FALSE(Rolling()) << "the head waits, still, until a death";
  // Read before the death, because the camera's parent changes in that call and its world position
  // must not.
  const glm::vec3 eye = view->position();

  Kill();
  EXPECT_EQ(view->parent(), death->transform()) << "the camera rides the head";
  EXPECT_FALSE(arms->activeSelf()) << "the arms and the gun are gone";
  EXPECT_TRUE(Rolling());
  EXPECT_NEAR(glm::distance(view->position(), eye), 0.f, 1e-4f) << "no jump at the moment of death";

  TickSeconds(2.5f);
  EXPECT_TRUE(Rolling());
  EXPECT_GT(Tilt(), 45.f) << "the view lies on its side";
  EXPECT_LT(view->position().y, eye.y - 1.f) << "the head has fallen to the floor";
  // 2.5 s and 0.6 s make 3.1 s, just past the three seconds after which the head is frozen.
  TickSeconds(0.6f);
  EXPECT_FALSE(Rolling()) << "at rest after three seconds";
}

TEST_F(DeathPerformerTest, TheShippedFallTipsTheViewOntoItsSideWithoutATumble) {
  // A harder push spins the head through several faces in the air, and where it lands (face up,
  // upside down) is then down to chance; a dropped head's view tips over once, sideways.
  {
    testing_support::LogCapture quiet;  // the sounds need the game's catalogue; the rig does not
    // Replaces the fixture's rig with the shipped one, and must happen before the build that uses
    // it. The braces end the log capture here, so it does not swallow messages from the fall
    // itself.
    presentation.deathRig = game::PlayerPresentationLoader::Load(
        engine::AssetCatalog::DefaultDataFolder() / game::PlayerPresentationLoader::kFile).deathRig;
  }
  BuildWithArms();
  Kill();
  float mostTilt = 0.f;
  // Sampled every 0.05 s because the final pose alone would not show a head that turned right over
  // and came to lie on its side afterwards.
  for (float t = 0.f; t < 3.1f; t += 0.05f) {
    TickSeconds(0.05f);
    mostTilt = std::max(mostTilt, Tilt());
  }
  EXPECT_FALSE(Rolling());
  EXPECT_NEAR(Tilt(), 90.f, 10.f) << "at rest on its side";
  EXPECT_LT(mostTilt, 110.f) << "never past the side on the way down";
}

TEST_F(DeathPerformerTest, ADeathWhileTheLastFallIsStillRollingRollsAFullThreeSecondsAgain) {
  BuildWithArms();
  Kill();
  TickSeconds(2.f);
  Revive();
  EXPECT_FALSE(Rolling());
  Kill();
  TickSeconds(2.f);  // the first death's rest would have come 1 s ago
  EXPECT_TRUE(Rolling());
  // The second death is 2.9 s old here and still rolling, and 3.1 s old after the next step and at
  // rest. A timer left over from the first death would have stopped it at 1 s.
  TickSeconds(0.9f);
  EXPECT_TRUE(Rolling());
  TickSeconds(0.2f);
  EXPECT_FALSE(Rolling());
}

TEST_F(DeathPerformerTest, ReviveGivesTheCameraBackToTheViewAndTheArmsBack) {
  BuildWithArms();
  // Remembered before the death, since the camera is then parented to the falling head and must
  // come back to this transform with no offset or rotation left over.
  engine::Transform* head = view->parent();
  Kill();
  TickSeconds(1.5f);
  Revive();
  EXPECT_EQ(view->parent(), head);
  EXPECT_EQ(view->localPosition(), glm::vec3(0.f));
  EXPECT_NEAR(glm::length(view->localEulerAngles()), 0.f, 1e-4f);
  EXPECT_TRUE(arms->activeSelf());
  EXPECT_FALSE(Rolling());
  EXPECT_NEAR(glm::distance(death->transform()->position(), head->position()), 0.f, 1e-4f)
      << "the head waits at the view again";
  EXPECT_NEAR(Tilt(), 0.f, 0.5f);
}

}  // namespace
