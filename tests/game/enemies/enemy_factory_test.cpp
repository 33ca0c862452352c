/*
 * Spawns enemies by kind and checks their build, then follows a shot from end to end: a raycast
 * finds a hit box, the hit goes out on the message hub, and health, death and bounty are read
 * back. Shoot only finds the box and PlayerHits only deals the damage, so a test can also hit a
 * box that no ray reaches any more. Tests that deal damage call Spawn() first, because PlayerHits
 * names the player as the source.
 */
#include "game/enemies/enemy_factory.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/layers.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_anim_ctrl.h"
#include "game/entities/damage_hit_box.h"
#include "support/log_capture.h"

namespace {

using game::HitBoxTypeE;

class EnemyFactoryTest : public enemy_test::EnemyScene {
 protected:
  /// The hit box a shot from `origin` along +Z meets first on the camps' layers, or nullptr.
  game::DamageHitBox* Shoot(const glm::vec3& origin) {
    engine::RaycastHit hit;
    // Obstacle is in the mask so that a wall in front stops the shot; a wall has no DamageHitBox,
    // so hitting one gives nullptr just as a miss does. The Body layer is left out, so the
    // movement collider cannot take the shot.
    const std::uint32_t mask = engine::Layers::Mask({"Obstacle", "Zombie", "Mercenary"});
    if (!world.Raycast(origin, {0.f, 0.f, 1.f}, 50.f, hit, mask)) return nullptr;
    return hit.gameObject()->GetComponent<game::DamageHitBox>();
  }
  /// The player's hit on `box` with `power`, resolved by the battle manager.
  void PlayerHits(const game::DamageHitBox& box, float power) {
    // Only the raw power and the box's region are sent; the scaling by region is left to the
    // listener, so these tests cover it too.
    game::IngameMessageHub::SomeoneGetHurt.Invoke(
        box.Root(), game::Damage(power, box.HitBoxType(), player->transform()->handle()));
  }
};

TEST_F(EnemyFactoryTest, EachKindHasItsHitBoxesOnItsCampLayerAsOneBroadphaseEntry) {
  struct Case {
    const char* kind;
    const char* layer;
    game::Camp camp;
    float maxHealth;
  };
  const Case kCases[] = {{"zombie", "Zombie", game::Camp::Zombie, 90.f},
                         {"mercenary", "Mercenary", game::Camp::Mercenary, 150.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    testing_support::LogCapture log;
    // Taken afresh for each kind, so the difference below counts this spawn alone.
    const int bodiesBefore = world.bodyCount();
    game::EnemyEntity* enemy = SpawnEnemy(c.kind, {0.f, 0.f, 5.f});
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(enemy->entityCamp, c.camp);
    EXPECT_FLOAT_EQ(enemy->Health().Val(), c.maxHealth);

    std::vector<game::DamageHitBox*> boxes;
    enemy->gameObject()->GetComponentsInChildren(boxes);
    int heads = 0, torsos = 0, limbs = 0;
    for (const game::DamageHitBox* box : boxes) {
      EXPECT_EQ(box->Root(), enemy->transform()->handle());
      EXPECT_EQ(box->gameObject()->layer(), engine::Layers::NameToLayer(c.layer));
      const auto shape = box->GetComponent<engine::Collider>()->shape();
      switch (box->HitBoxType()) {
        case HitBoxTypeE::Head:
          // Adds 1 only when the shape fits the region, so a head box with a capsule leaves the
          // count at 0 and fails below.
          heads += shape == engine::ColliderShape::Sphere;
          break;
        case HitBoxTypeE::Torso:
          torsos += shape == engine::ColliderShape::Capsule;
          break;
        case HitBoxTypeE::Limb:
          limbs += shape == engine::ColliderShape::Capsule;
          break;
        default:
          ADD_FAILURE() << "a Common hit box on an enemy";
      }
    }
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(torsos, 1);
    EXPECT_EQ(limbs, 4);
    EXPECT_EQ(enemy->HitBoxColliderCount(), 6);
    // Six hit boxes in one entry, and the movement collider on "Body" as the only other.
    EXPECT_EQ(world.bodyCount() - bodiesBefore, 2);
    const engine::Collider* movement = enemy->MovementCollider().Get();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->gameObject()->layer(), game::GameLayers::kBody);

    const engine::Animator* animator = enemy->EnemyAnim().Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasState(0, engine::Animator::StringToHash("Attack")));
    ASSERT_FALSE(enemy->entityCompList.empty());
    EXPECT_NE(dynamic_cast<game::EnemyAnimCtrl*>(enemy->entityCompList.front().Get()), nullptr)
        << "the animation controller starts first, so the first rest entry sets \"Rest\"";
    // The next kind spawns on the same spot, so this one is switched off first.
    enemy->gameObject()->SetActive(false);
  }
}

TEST_F(EnemyFactoryTest, PlayerHitsScaleByRegionAndAHeadKillPaysTheKindsBounty) {
  Spawn();
  game::HubSubscriptions hubs;
  std::vector<int> bounties;
  struct Recorder {
    std::vector<int>* bounties;
    void Bounty(int coins) { bounties->push_back(coins); }
  } recorder{&bounties};
  hubs.Listen(game::IngameMessageHub::OnKillBountyGet, {&recorder, &Recorder::Bounty});

  struct Case {
    const char* kind;
    float aimHeight;  // metres above the feet
    float power;
    float healthAfter;
  };
  // Health after one hit of 20: the leg takes 15 from 90, the torso 20 from 90, and the
  // mercenary's head 60 from 150. None of them kills, so no bounty may be paid in this loop.
  const Case kCases[] = {
      {"zombie", 0.45f, 20.f, 75.f},     // a leg: 0.75
      {"zombie", 1.2f, 20.f, 70.f},      // the torso: 1.0
      {"mercenary", 1.62f, 20.f, 90.f},  // the head: 3.0
  };
  float x = -6.f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.aimHeight));
    game::EnemyEntity* enemy = SpawnEnemy(c.kind, {x, 0.f, 6.f}, 180.f);
    Tick();
    // A leg shot aims 0.12 m off the centre line to meet a leg; torso and head shots go down the
    // middle.
    game::DamageHitBox* box = Shoot({x + (c.aimHeight < 1.f ? 0.12f : 0.f), c.aimHeight, 0.f});
    ASSERT_NE(box, nullptr);
    PlayerHits(*box, c.power);
    EXPECT_FLOAT_EQ(enemy->Health().Val(), c.healthAfter);
    // Earlier enemies stay in the scene, so each new one stands 3 m further along X, out of the
    // others' line of fire.
    x += 3.f;
  }
  EXPECT_TRUE(bounties.empty());

  // One head shot of 32 deals 96 against the zombie's 90: the kill pays the zombie's bounty.
  game::EnemyEntity* zombie = SpawnEnemy("zombie", {x, 0.f, 6.f}, 180.f);
  Tick();
  game::DamageHitBox* head = Shoot({x, 1.62f, 0.f});
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->HitBoxType(), HitBoxTypeE::Head);
  PlayerHits(*head, 32.f);
  EXPECT_TRUE(zombie->IsDead());
  // Comparing the whole list checks the amount and also that it was paid only once.
  EXPECT_EQ(bounties, std::vector<int>{20});
}

TEST_F(EnemyFactoryTest, TheDeadBodyStaysButNoLongerStopsOrTakesShots) {
  Spawn();
  game::EnemyEntity* zombie = SpawnEnemy("zombie", {0.f, 0.f, 6.f}, 180.f);
  Box({0.f, 1.f, 12.f}, {4.f, 2.f, 0.5f});  // a wall behind it
  Tick();
  game::DamageHitBox* head = Shoot({0.f, 1.62f, 0.f});
  ASSERT_NE(head, nullptr);
  // At the head's factor of 3 this deals 120 against 90 health.
  PlayerHits(*head, 40.f);
  ASSERT_TRUE(zombie->IsDead());

  // Checked before any tick runs, so the hit boxes must go off within the killing hit itself and
  // not on a later update.
  EXPECT_EQ(Shoot({0.f, 1.2f, 0.f}), nullptr) << "the shot passes the corpse to the wall";
  const glm::vec3 where = zombie->transform()->position();
  // Half a second at 60 ticks a second: enough for the machine to reach Death, which can take two
  // updates, and well short of the 4 s after which the body is put away.
  Tick(30);
  EXPECT_TRUE(zombie->gameObject()->activeInHierarchy());
  EXPECT_EQ(zombie->transform()->position(), where);
  EXPECT_TRUE(battle->CheckIfTargetDead(zombie->transform()->handle()));
  EXPECT_EQ(zombie->CurBrainState(), game::EnemyBrainState::Death);
  EXPECT_FALSE(zombie->MovementCollider().Get()->enabled());

  // The corpse takes no more damage and pays nothing more.
  game::HubSubscriptions hubs;
  struct Recorder {
    int bounties = 0;
    void Bounty(int) { ++bounties; }
  } recorder;
  // Listening starts after the kill, so the bounty already paid for it is not counted.
  hubs.Listen(game::IngameMessageHub::OnKillBountyGet, {&recorder, &Recorder::Bounty});
  // Sent straight to the old head box, since a ray no longer finds it; the refusal must therefore
  // come from the damage handling and not from the disabled collider.
  PlayerHits(*head, 40.f);
  EXPECT_FLOAT_EQ(zombie->Health().Val(), 0.f);
  EXPECT_EQ(recorder.bounties, 0);
}

TEST_F(EnemyFactoryTest, AnUnknownKindIsRefusedWithAMessage) {
  testing_support::LogCapture log;
  EXPECT_EQ(SpawnEnemy("dragon"), nullptr);
  // Matches the full text once, so the message must name the field, list the accepted kinds and
  // quote the rejected value, without a second error following it.
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "test: kind: must be zombie or mercenary; enemy skipped (got \"dragon\")"),
            1);
}

}  // namespace
