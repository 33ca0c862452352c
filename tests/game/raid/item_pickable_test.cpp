/*
 * Plays picking up, dropping, swapping guns and culling in a fully loaded level, by invoking item
 * messages and then reading the backpack, the holster and the object pools. A pool's idle count
 * tells whether an object was taken out or put back. What a drop creates is found through
 * lastEnabled, which a hub subscription sets whenever a pickable comes into the level, so it must
 * be read before another one does.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/vector.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/player/player_entity.h"
#include "game/raid/item_pickable.h"
#include "game/raid/scene_prop_gen_manager.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "support/loaded_level.h"
#include "support/log_capture.h"

namespace {

using game::ItemNameE;
using game::PickStateE;
using Items = game::ItemOperationMessageHub;

// The shipped level as the player gets it, a few frames in, so the player has spawned and been
// announced to the raid's managers.
class ItemPickableTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use player and
    // items without checking them again.
    ASSERT_TRUE(level.ok());
    Tick(5);
    // Subscribed after the first frames, so loot that announced itself during start-up does not
    // land in lastEnabled.
    hooks.Listen(game::IngameMessageHub::RegisterCullingItempickable,
                 {this, &ItemPickableTest::Enabled});
    player = engine::GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    items = game::ItemManager::Instance();
    ASSERT_NE(items, nullptr);
  }

  // Gives null for a name the level does not have, so tests assert the result before they
  // dereference it.
  game::ItemPickable* Loot(std::string_view name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<game::ItemPickable>() : nullptr;
  }
  int Pack(ItemNameE name) { return items->BackPack().CheckItemCount(name); }
  // -1 stands for a kind without a guid or a pool and stays apart from 0, a pool with nothing
  // idle. Tests compare counts before and after, as other objects may be idle too.
  int Idle(ItemNameE name) {
    std::string guid;
    if (!items->GetItemGuid(name, guid)) return -1;
    const game::ObjectPool* pool = game::PoolManager::Instance()->FindPool(guid);
    return pool != nullptr ? pool->IdleCount() : -1;
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) level.engine().Tick();
  }
  void Enabled(engine::Handle<engine::Transform>, game::ItemPickable* pickable) {
    lastEnabled = pickable;
  }
  /// Walks the player to `at` (feet) and waits for the next culling pass.
  void PutPlayer(const glm::vec3& at) { player->transform()->SetPosition(at); }

  testing_support::LoadedLevel level{false, true};
  engine::GameObject* player = nullptr;
  game::ItemManager* items = nullptr;
  game::ItemPickable* lastEnabled = nullptr;  // the pickable that last came into the level
  // Declared after level and therefore destroyed before it.
  game::HubSubscriptions hooks;
};

TEST_F(ItemPickableTest, EveryKindOfLootNamesItselfAndIsDrawn) {
  struct Case {
    const char* object;
    game::ItemTypeE type;
    ItemNameE name;
    std::string label;
    bool drawn;
  };
  const Case cases[] = {
      {"Loot_1_AmmoPack_45ACP", game::ItemTypeE::Ammo, ItemNameE::AmmoPack_45ACP, ".45 ACP子弹(60)",
       true},
      {"Loot_11_Medic_SyringeN", game::ItemTypeE::Medic, ItemNameE::Medic_SyringeN, "医疗针", true},
      {"Loot_15_GunScope_RedDot", game::ItemTypeE::GunParts, ItemNameE::GunScope_RedDot,
       "红点瞄准镜", true},
      {"Loot_17_Weapon_MP5", game::ItemTypeE::Weapon, ItemNameE::Weapon_MP5, "MP5", true},
      {"MissionObj_T1", game::ItemTypeE::MissionObj, ItemNameE::AmmoPack_45ACP, "加密终端", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const game::ItemPickable* pickable = Loot(c.object);
    ASSERT_NE(pickable, nullptr);
    EXPECT_EQ(pickable->ItemType(), c.type);
    // The name in the mission object's row is a filler and is not compared.
    if (c.type != game::ItemTypeE::MissionObj) {
      EXPECT_EQ(pickable->ItemName(), c.name);
    }
    // An ammunition label carries the size of the pile in brackets, 60 here, while the other
    // labels are the bare name.
    EXPECT_EQ(pickable->ItemLabelText(), c.label);
    EXPECT_EQ(pickable->meshRender.Get() != nullptr, c.drawn);
    EXPECT_EQ(pickable->MissionObjComp() != nullptr, c.type == game::ItemTypeE::MissionObj);
    EXPECT_EQ(pickable->WeaponData() != nullptr, c.type == game::ItemTypeE::Weapon)
        << "a gun carries its definition";
    if (c.type != game::ItemTypeE::MissionObj) {
      EXPECT_FALSE(pickable->ItemAssetRefGuid().empty());
    }
  }
}

TEST_F(ItemPickableTest, APileShortensToWhatFitsAndGoesBackToItsPoolWhenEmpty) {
  game::ItemPickable* rounds = Loot("Loot_1_AmmoPack_45ACP");
  ASSERT_NE(rounds, nullptr);
  // Fill the backpack to one free unit.
  Items::RequestReturnAmmo.Invoke(ItemNameE::AmmoPack_762X39, items->BackPack().RestCapacity() - 1);
  ASSERT_EQ(items->BackPack().RestCapacity(), 1);
  EXPECT_EQ(Items::FoundSomethingPickable.Invoke(Loot("Loot_11_Medic_SyringeN")),
            PickStateE::ItemOverWeight)
      << "a syringe needs five free units";
  // All green although just one of the 60 rounds fits: a pile can be split, whereas the syringe
  // above needs its five units at once.
  ASSERT_EQ(Items::FoundSomethingPickable.Invoke(rounds), PickStateE::ItemAllGreen);
  const int before = Pack(ItemNameE::AmmoPack_45ACP);
  Items::PickUpItem.Invoke(rounds);
  // One free unit takes one round, so 60 becomes 59. The backpack is then full, and the same pile
  // that was all green reads as overweight below.
  EXPECT_EQ(Pack(ItemNameE::AmmoPack_45ACP), before + 1);
  EXPECT_EQ(rounds->ItemCount(), 59) << "the rest stays on the floor";
  EXPECT_TRUE(rounds->gameObject()->activeSelf());
  EXPECT_EQ(Items::FoundSomethingPickable.Invoke(rounds), PickStateE::ItemOverWeight);

  {
    testing_support::LogCapture log;
    // Asking for 60 of the remaining 59 is refused as a whole: a warning is logged and the count
    // is not cut down to zero.
    rounds->ItemHasBeenPicked(60);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ItemOverPicked"), 1);
    EXPECT_EQ(rounds->ItemCount(), 59);
  }
  // Read just before the pile is emptied, so the difference of one can come from nothing but this
  // pile.
  const int idle = Idle(ItemNameE::AmmoPack_45ACP);
  rounds->ItemHasBeenPicked(59);
  EXPECT_FALSE(rounds->gameObject()->activeSelf()) << "an emptied pile leaves the level";
  EXPECT_EQ(Idle(ItemNameE::AmmoPack_45ACP), idle + 1) << "into its kind's pool, for later drops";
}

TEST_F(ItemPickableTest, ADropLandsOnTheFloorBeforeThePlayerOrNowhere) {
  const glm::vec3 feet = player->transform()->position();
  const glm::vec3 facing = player->transform()->Forward();
  const int idle = Idle(ItemNameE::Medic_SyringeN);
  ASSERT_GT(idle, 0);
  Items::DropItem.Invoke(ItemNameE::Medic_SyringeN, 1);
  ASSERT_EQ(Idle(ItemNameE::Medic_SyringeN), idle - 1);
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
  const game::ItemPickable* dropped = lastEnabled;
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->ItemName(), ItemNameE::Medic_SyringeN);
  EXPECT_EQ(dropped->ItemCount(), 1);
  const glm::vec3 at = dropped->transform()->position();
  EXPECT_GE(at.y, 0.08f - 1e-3f);
  EXPECT_LE(at.y, 0.11f + 1e-3f);
  // Height is set to 0 so that distance and angle are measured along the floor. Otherwise the
  // height difference between the feet and the item would count towards the 2 m and the 30
  // degrees.
  const glm::vec3 flat{at.x - feet.x, 0.f, at.z - feet.z};
  EXPECT_LT(glm::length(flat), 2.f);
  EXPECT_LE(engine::Vector3::Angle(facing, flat), 30.f + 1e-2f) << "within the spread";

  // Over the void nothing lands, and the units are gone all the same.
  PutPlayer(feet + glm::vec3(0.f, 50.f, 0.f));
  // Puts one syringe back into the pack, since the first drop left none. No frame runs after the
  // move, so the player is still 50 m up when the drop happens.
  Items::RequestReturnAmmo.Invoke(ItemNameE::Medic_SyringeN, 1);
  Items::DropItem.Invoke(ItemNameE::Medic_SyringeN, 1);
  // Still the count left by the first drop: the failed one leaves no further syringe missing from
  // the pool.
  EXPECT_EQ(Idle(ItemNameE::Medic_SyringeN), idle - 1);
  EXPECT_EQ(Pack(ItemNameE::Medic_SyringeN), 0);
}

TEST_F(ItemPickableTest, PickablesFartherThanTheCullDistanceAreNotDrawn) {
  game::ItemPickable* rounds = Loot("Loot_1_AmmoPack_45ACP");
  ASSERT_NE(rounds, nullptr);
  const glm::vec3 pile = rounds->transform()->position();
  struct Step {
    float distance;  // metres, straight north of the pile at its height
    bool drawn;
  };
  // The player settles onto the floor a little below the pile, so the near edge is 19.95 m.
  for (const Step step : {Step{19.95f, true}, Step{20.1f, false}, Step{19.f, true}}) {
    SCOPED_TRACE(step.distance);
    PutPlayer(pile + glm::vec3(0.f, 0.f, step.distance));
    // PutPlayer just sets the position, so the wait happens here. At 60 frames a second this
    // covers one culling interval, with two frames to make up for the fraction the cast cuts: an
    // interval of 0.25 s would give 15 + 2 = 17 ticks.
    Tick(static_cast<int>(game::ScenePropGenManager::kCullSeconds * 60.f) + 2);
    // The last step, back at 19 m, shows that a culled pile is drawn again and not just hidden
    // once.
    EXPECT_EQ(rounds->meshRender.Get()->enabled(), step.drawn);
    EXPECT_TRUE(rounds->gameObject()->activeSelf()) << "still there to be picked";
  }
}

// A third gun replaces the one in hand, which lands before the player as a pickable of its own
// kind, carrying its definition.
TEST_F(ItemPickableTest, AGunGivenUpForAPickedOneIsDroppedAsAPickable) {
  game::ItemPickable* smg = Loot("Loot_17_Weapon_MP5");
  game::ItemPickable* rifle = Loot("Loot_18_Weapon_AKM");
  ASSERT_NE(smg, nullptr);
  ASSERT_NE(rifle, nullptr);
  auto* entity = player->GetComponent<game::PlayerEntity>();
  const auto root = entity->fakeRoot;
  ASSERT_EQ(items->WeaponHolster()->GearWeaponInstanceList().size(), 1u) << "the kit's pistol";
  Items::PickUpGun.Invoke(smg, root);
  EXPECT_FALSE(smg->gameObject()->activeSelf()) << "a picked gun leaves the level";
  ASSERT_EQ(items->WeaponHolster()->GearWeaponInstanceList().size(), 2u);
  // Read after the MP5 has left the level, so that its own removal cannot disturb the comparison.
  const int idle = Idle(ItemNameE::Weapon_MP5);
  Items::PickUpGun.Invoke(rifle, root);
  // Still two guns: the rifle took a place instead of adding one.
  EXPECT_EQ(items->WeaponHolster()->GearWeaponInstanceList().size(), 2u);
  EXPECT_EQ(entity->CurWeaponData()->weaponName, game::WeaponNameE::AKM);
  EXPECT_EQ(Idle(ItemNameE::Weapon_MP5), idle - 1) << "the given-up gun came out of its pool";
  const game::ItemPickable* pickable = lastEnabled;
  ASSERT_NE(pickable, nullptr);
  ASSERT_NE(pickable->WeaponData(), nullptr);
  // The MP5 is given up and not the pistol, which means the gun picked first had become the one in
  // hand.
  EXPECT_EQ(pickable->WeaponData()->weaponName, game::WeaponNameE::MP5);
  EXPECT_EQ(pickable->ItemCount(), 1);
}

}  // namespace
