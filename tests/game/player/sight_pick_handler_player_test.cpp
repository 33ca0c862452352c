/*
 * Checks how the player finds a pickable thing in view and what confirming does with it. On an
 * interval the sight handler chooses a candidate, the hub's answer or the mission target gives its
 * state, and that state is shown; a confirm then acts on the last choice if it may be taken. The
 * fixture plays the backpack and holster by answering the hub, and it records shown states,
 * requests and sound callbacks. A test therefore goes place, Look, Confirm, since without a fresh
 * Look there may be nothing to act on.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/mathf.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/player/sight_pick_handler_player.h"
#include "game/raid/crack_obj_mission.h"
#include "game/raid/item_pickable.h"
#include "game/resources/game_layers.h"
#include "hands_scene.h"

namespace {

using game::ItemTypeE;
using game::PickStateE;
using S = game::HandEquipState;

constexpr float kHead = 1.6f;  // metres, the standing view point

class SightPickTest : public player_test::HandsScene {
 protected:
  SightPickTest() {
    using Items = game::ItemOperationMessageHub;
    // Answer supplies a return value to the handler, while the three Listen calls merely observe
    // what it sends.
    hubs.Answer(Items::FoundSomethingPickable, {this, &SightPickTest::Answer});
    hubs.Listen(Items::PickUpItem, {this, &SightPickTest::PickedItem});
    hubs.Listen(Items::PickUpGun, {this, &SightPickTest::PickedGun});
    hubs.Listen(game::UIMessageHub_Ingame::RefreshSightPickUI, {this, &SightPickTest::Shown});
  }

  void SpawnWithSight(float pickRange = 2.5f) {
    // The hands must be ready before the sight is added, because a confirm is refused unless they
    // are idle enough to pick.
    SpawnReady();
    sight = player->gameObject()->AddComponent<game::SightPickHandler_Player>();
    sight->pickRange = pickRange;
    sight->OnItemPickedCb.AddListener({this, &SightPickTest::ItemCb});
    sight->OnGunPickedCb.AddListener({this, &SightPickTest::GunCb});
  }

  /// A pickable `distance` metres from the head, `degrees` to the right of the view.
  game::ItemPickable* Place(float distance, float degrees, ItemTypeE type = ItemTypeE::Ammo) {
    // Zero degrees is +z and positive angles go towards +x: 2 m at 20 degrees gives x = 0.68 and z
    // = 1.88.
    const float r = degrees * engine::Mathf::kDeg2Rad;
    engine::GameObject* object = engine::GameObject::Create("Pickable");
    object->SetLayer(game::GameLayers::kPickableItem);
    object->transform()->SetPosition({distance * std::sin(r), kHead, distance * std::cos(r)});
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    // Kept small so that distances stay sharp: a sphere centred at 2.6 m begins at 2.55 m, still
    // outside a reach of 2.5 m.
    trigger->SetRadius(0.05f);
    trigger->SetTrigger(true);
    auto* pickable = object->AddComponent<game::ItemPickable>();
    pickable->itemType = type;
    return pickable;
  }

  /// Long enough for a sight test, and the state it showed last.
  PickStateE Look() {
    TickSeconds(0.2f);
    return shown.empty() ? PickStateE::SeeNothing : shown.back().state;
  }
  void Confirm() { game::UIMessageHub_Ingame::ConfirmPickItem.Invoke(); }

  PickStateE Answer(const game::ItemPickable* p) {
    // Guns have their own answer, so the full flag affects other items but not weapons.
    if (p->ItemType() == ItemTypeE::Weapon) return answerGun;
    return full ? PickStateE::ItemOverWeight : PickStateE::ItemAllGreen;
  }
  void PickedItem(game::ItemPickable* p) {
    log += "item;";
    lastPicked = p;
  }
  void PickedGun(game::ItemPickable* p, game::ItemOperationMessageHub::TransformHandle root) {
    // A wrong root is written to the log as different text, so a plain string comparison also
    // checks where the gun is to be attached.
    log += root == player->fakeRoot ? "gun;" : "gun elsewhere;";
    lastPicked = p;
    if (onGun) onGun(p);
  }
  void ItemCb() { log += "item sound;"; }
  void GunCb() { log += "gun sound;"; }
  struct Shown {
    PickStateE state;
    const game::ItemPickable* item;
    long long frame;
  };
  void Shown(PickStateE state, const game::ItemPickable* item) {
    shown.push_back({state, item, engine::Time::frameCount()});
  }

  game::SightPickHandler_Player* sight = nullptr;
  // The struct keyword is required: the method of the same name hides the type inside this class.
  std::vector<struct Shown> shown;
  std::string log;
  game::ItemPickable* lastPicked = nullptr;
  bool full = false;
  PickStateE answerGun = PickStateE::WeaponAllGreen;
  std::function<void(game::ItemPickable*)> onGun;
};

TEST_F(SightPickTest, TheThingNearestTheViewCentreWithinReachIsShown) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> placed;  // metres, degrees off the view
    float pickRange;
    int chosen;  // index into placed, -1 for nothing
  };
  // 20 degrees is accepted and 20.5 is not, which pins the cone's half angle. In the last row the
  // reach is 4 m so that both things qualify, and the one at 5 degrees wins although it is three
  // times as far away.
  const Case cases[] = {
      {"straight ahead", {{2.f, 0.f}}, 2.5f, 0},
      {"beyond reach", {{2.6f, 0.f}}, 2.5f, -1},
      {"on the cone's edge", {{2.f, 20.f}}, 2.5f, 0},
      {"past the cone's edge", {{2.f, 20.5f}}, 2.5f, -1},
      {"behind", {{1.f, 180.f}}, 2.5f, -1},
      {"the farther one nearer the centre", {{1.f, 20.f}, {3.f, 5.f}}, 4.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnWithSight(c.pickRange);
    std::vector<game::ItemPickable*> placed;
    for (auto [distance, degrees] : c.placed) placed.push_back(Place(distance, degrees));
    const PickStateE state = Look();
    if (c.chosen < 0) {
      EXPECT_EQ(state, PickStateE::SeeNothing);
      // Reading the last entry relies on the handler reporting an empty view too, with a null
      // item, instead of staying silent.
      EXPECT_EQ(shown.back().item, nullptr);
    } else {
      EXPECT_EQ(state, PickStateE::ItemAllGreen);
      EXPECT_EQ(shown.back().item, placed[static_cast<std::size_t>(c.chosen)]);
    }
    for (game::ItemPickable* p : placed) engine::GameObject::Destroy(p->gameObject());
    engine::GameObject::Destroy(player->gameObject());
    shown.clear();
    // Lets the engine process the destroys, so that the next row does not see this row's player or
    // things.
    Tick();
  }
}

TEST_F(SightPickTest, TheSightIsTestedOnItsIntervalAndShowsTheAnswer) {
  SpawnWithSight();
  Place(2.f, 0.f);
  TickSeconds(1.f);
  ASSERT_GE(shown.size(), 5u);
  const long long spacing = shown[1].frame - shown[0].frame;
  // Together the two bounds say that a test falls on the first frame whose elapsed time exceeds
  // the interval: the full spacing is longer than it, and one frame less is not.
  EXPECT_GT(static_cast<float>(spacing) * player_test::kDt, sight->detectInterval);
  EXPECT_LE(static_cast<float>(spacing - 1) * player_test::kDt, sight->detectInterval + 1e-4f);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].frame - shown[i - 1].frame, spacing);
  }
  full = true;
  EXPECT_EQ(Look(), PickStateE::ItemOverWeight) << "a full backpack shows on the next test";
}

TEST_F(SightPickTest, ConfirmingActsOnlyOnWhatCanBeTakenAndOnlyWithFreeHands) {
  SpawnWithSight();
  game::ItemPickable* ammo = Place(2.f, 0.f);
  ASSERT_EQ(Look(), PickStateE::ItemAllGreen);

  player->AimButtonDown = true;
  Tick(30);
  ASSERT_EQ(Equip(), S::Aim);
  Confirm();
  EXPECT_EQ(log, "") << "aiming hands pick nothing";
  // The same button press toggles: the first one raised the gun to aim, and this one brings the
  // hands back to idle.
  player->AimButtonDown = true;
  Tick(30);
  ASSERT_EQ(Equip(), S::Idle);

  Look();
  Confirm();
  EXPECT_EQ(log, "item;item sound;");
  EXPECT_EQ(lastPicked, ammo);
  // No Look in between: the first confirm used up the choice, so a double press cannot take the
  // same thing twice.
  Confirm();
  EXPECT_EQ(log, "item;item sound;") << "the thing is taken afresh only by the next sight test";

  full = true;
  Look();
  Confirm();
  EXPECT_EQ(log, "item;item sound;") << "a full backpack takes nothing";

  engine::GameObject::Destroy(ammo->gameObject());
  game::ItemPickable* gun = Place(1.f, 0.f, ItemTypeE::Weapon);
  // The backpack is still full here, but a weapon is judged by answerGun alone, so this refusal
  // comes from the repeated gun.
  answerGun = PickStateE::WeaponRepeating;
  Look();
  Confirm();
  EXPECT_EQ(log, "item;item sound;") << "a gun already carried is not taken again";
  answerGun = PickStateE::WeaponAllGreen;
  Look();
  Confirm();
  // The order in the log matters: the pick request goes out before the sound callback.
  EXPECT_EQ(log, "item;item sound;gun;gun sound;");
  EXPECT_EQ(lastPicked, gun);
}

TEST_F(SightPickTest, ConfirmingOnAnUncrackedTargetStartsItsCrackAndOnlyThen) {
  SpawnWithSight();
  game::ItemPickable* handle = Place(2.f, 0.f, ItemTypeE::MissionObj);
  // The fixture would answer ItemAllGreen for this type, so the handler must judge mission objects
  // by their target and not by the hub's answer.
  EXPECT_EQ(Look(), PickStateE::SeeNothing) << "a handle without its target is nothing";
  engine::GameObject* terminal = engine::GameObject::Create("Terminal");
  auto* target = terminal->AddComponent<game::CrackObj_Mission>();
  target->crackTime = 0.5f;
  handle->transform()->SetParent(terminal->transform(), true);
  handle->missionObjComp = engine::Handle<engine::Component>::From(target);

  EXPECT_EQ(Look(), PickStateE::MissionObjAllGreen);
  Confirm();
  EXPECT_EQ(target->CurCrackState(), game::CrackingStateE::Cracking);
  // Look takes 0.2 s of the 0.5 s crack, so it is still running; the further 0.5 s below is enough
  // to finish it.
  EXPECT_EQ(Look(), PickStateE::MissionObjCracking);
  TickSeconds(0.5f);
  ASSERT_EQ(target->CurCrackState(), game::CrackingStateE::Cracked);
  EXPECT_EQ(Look(), PickStateE::MissionObjCracked);
  // Confirming a finished target must not start the crack over.
  Confirm();
  EXPECT_EQ(target->CurCrackState(), game::CrackingStateE::Cracked);
  EXPECT_EQ(log, "") << "a crack is neither an item nor a gun pick-up";
}

// The holster takes the picked gun; the hands let the pistol go and draw the new gun.
TEST_F(SightPickTest, APickedGunIsDrawnThroughTheHands) {
  SpawnWithSight();
  // Does the receiving side's work: the holster reports success through the flag, and the item is
  // used up only then, so a refused gun would stay in the world.
  onGun = [this](game::ItemPickable* p) {
    bool picked = false;
    holster->PickGun(&smg, player->fakeRoot.Get(), &picked);
    if (picked) p->ItemHasBeenPicked(1);
  };
  game::ItemPickable* gun = Place(1.f, 0.f, ItemTypeE::Weapon);
  gun->itemCount = 1;
  Look();
  Confirm();
  // The weapon data changes within the confirm itself, while the draw animation needs the
  // following tick.
  EXPECT_EQ(player->CurWeaponData(), &smg);
  Tick();
  EXPECT_TRUE(Anim().HandAnim()->GetCurrentAnimatorStateInfo(0).IsName("Equip"))
      << "the hands draw the new gun";
  EXPECT_EQ(gun->ItemCount(), 0);
  ASSERT_EQ(holster->GearWeaponInstanceList().size(), 2u) << "the pistol stays in the holster";
  EXPECT_EQ(holster->CurGearIdx(), 1);
}

}  // namespace
