/*
 * Exercises item use and the backpack screen through the same message hubs the game uses. The
 * fixture plays the backpack: it answers consume requests from a small syringe counter, takes
 * returns back into it, and writes screen messages to a log. A test sends a use request or raises
 * a player event, ticks the scene, then compares the counter, health, hand state and the held
 * model's visibility. SpawnReady comes first in each test, because the helpers reach through the
 * player.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_data_so.h"
#include "game/player/player_inventory_handler.h"
#include "hands_scene.h"

namespace {

using game::ItemNameE;
using S = game::HandEquipState;

/// The shipped syringe: 50 health once the hands' item clip passes 0.6.
game::ItemDataSO Syringe() {
  game::ItemDataSO data;
  data.itemName = ItemNameE::Medic_SyringeN;
  data.itemType = game::ItemTypeE::Medic;
  data.unitCapacity = 5;
  data.itemEffectCoe = 50.f;
  data.itemAnimIdx = 0.f;
  data.itemAffectAnimThreshold = 0.6f;
  return data;
}

class PlayerInventoryHandlerTest : public player_test::HandsScene {
 protected:
  PlayerInventoryHandlerTest() {
    using Items = game::ItemOperationMessageHub;
    using Ui = game::UIMessageHub_Ingame;
    // Consuming needs a result, so this request is answered, while the others are only listened
    // to.
    hubs.Answer(Items::RequestConsumeItem, {this, &PlayerInventoryHandlerTest::Take});
    hubs.Listen(Items::RequestReturnAmmo, {this, &PlayerInventoryHandlerTest::Returned});
    hubs.Listen(Ui::OpenBackpackUI, {this, &PlayerInventoryHandlerTest::Opened});
    hubs.Listen(Ui::CloseBackpackUI, {this, &PlayerInventoryHandlerTest::Closed});
    hubs.Listen(game::InputMessageHub::OnScreenUIOpen, {this, &PlayerInventoryHandlerTest::Locked});
    hubs.Listen(game::InputMessageHub::OnScreenUIClose,
                {this, &PlayerInventoryHandlerTest::Unlocked});
  }

  game::PlayerInventoryHandler& Inventory() { return *player->PlayerInventoryHandler(); }
  engine::GameObject* HeldSyringe() {
    return Inventory().itemGoDict.at(ItemNameE::Medic_SyringeN).Get();
  }
  bool Use(const game::ItemDataSO& data, int count = 1) {
    return game::UIMessageHub_Ingame::OnItemConsumeBtnPressed.Invoke(&data, count);
  }
  /// Hurt to `health`, then a syringe from the backpack until the hands are in the item clip.
  void HurtAndStartUse(float health) {
    // Health is fixed before the use, so a later rise can only be measured from this value.
    player->Health().Set(health);
    ASSERT_TRUE(Use(syringe));
    // The 60-tick cap turns hands that never reach the item clip into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 60 && Equip() != S::UseItem; ++i) Tick();
    ASSERT_EQ(Equip(), S::UseItem);
  }

  // Hands out no more than is left: a request for 1 with 0 syringes returns 0, which is how a test
  // makes a use fail for lack of stock. Other items go on to the scene's own Consume.
  int Take(ItemNameE name, int count) {
    if (name != ItemNameE::Medic_SyringeN) return Consume(name, count);
    const int taken = std::min(count, syringes);
    syringes -= taken;
    return taken;
  }
  void Returned(ItemNameE name, int count) {
    if (name == ItemNameE::Medic_SyringeN) syringes += count;
  }
  void Opened() { log += "open;"; }
  void Closed() { log += "close;"; }
  void Locked() { log += "lock;"; }
  void Unlocked() { log += "unlock;"; }

  game::ItemDataSO syringe = Syringe();
  int syringes = 1;
  // Messages are appended in arrival order, so one string comparison checks order, number and
  // absence of extras.
  std::string log;
};

TEST_F(PlayerInventoryHandlerTest, ASyringeHealsOnceWhenTheItemClipPassesItsThreshold) {
  SpawnReady();
  EXPECT_FALSE(HeldSyringe()->activeSelf()) << "hidden from the start";
  HurtAndStartUse(30.f);
  EXPECT_EQ(syringes, 0);
  EXPECT_TRUE(HeldSyringe()->activeSelf());
  int frames = 0;
  // Stops on the tick that changes health, so frames measures when the effect came; leaving the
  // clip or reaching 200 ticks also ends it.
  while (player->Health().Val() == 30.f && Equip() == S::UseItem && frames < 200) {
    Tick();
    ++frames;
  }
  // 30 health plus the syringe's 50.
  EXPECT_FLOAT_EQ(player->Health().Val(), 80.f);
  EXPECT_NEAR(frames, 1.8f * 0.6f / player_test::kDt, 2.f) << "at 0.6 of the 1.8 s clip";
  while (Equip() == S::UseItem) Tick();
  EXPECT_FLOAT_EQ(player->Health().Val(), 80.f) << "once, however long the clip runs on";
  EXPECT_FALSE(HeldSyringe()->activeSelf());
  EXPECT_EQ(syringes, 0) << "a use that took effect keeps the syringe spent";
  EXPECT_EQ(Equip(), S::Equip) << "the gun comes back up";
}

// A reload pressed in the item clip leaves it before the needle went in: the syringe comes back.
TEST_F(PlayerInventoryHandlerTest, LeavingTheItemClipBeforeItsEffectGivesTheSyringeBack) {
  SpawnReady();
  Gun()->CurAmmoValue().Set(3);
  HurtAndStartUse(30.f);
  // Ten ticks stay short of the effect at 1.08 s (0.6 of 1.8 s), so the syringe is already taken
  // but has not healed.
  Tick(10);
  Press(&game::PlayerEntity::ReloadButtonDown);
  ASSERT_EQ(Equip(), S::Reload);
  EXPECT_EQ(syringes, 1);
  EXPECT_FALSE(HeldSyringe()->activeSelf());
  // Three seconds outlast the whole 1.8 s clip, so a late heal or a second return would show.
  TickSeconds(3.f);
  EXPECT_FLOAT_EQ(player->Health().Val(), 30.f) << "no heal without the clip";
  EXPECT_EQ(syringes, 1) << "given back once";
}

TEST_F(PlayerInventoryHandlerTest, AnItemIsUsedOnlyWithFreeOrAimingHandsAndSomethingToTake) {
  SpawnReady();
  game::ItemDataSO ammo;
  ammo.itemName = ItemNameE::AmmoPack_45ACP;
  ammo.itemType = game::ItemTypeE::Ammo;
  EXPECT_FALSE(Use(ammo)) << "no hand-held model";
  syringes = 0;
  EXPECT_FALSE(Use(syringe)) << "none in the backpack";
  EXPECT_FALSE(HeldSyringe()->activeSelf());
  syringes = 1;
  Gun()->CurAmmoValue().Set(3);
  Press(&game::PlayerEntity::ReloadButtonDown);
  ASSERT_EQ(Equip(), S::Reload);
  EXPECT_FALSE(Use(syringe)) << "reloading hands";
  // A refused use must cost nothing, so the count is checked as well as the result.
  EXPECT_EQ(syringes, 1);
  while (Equip() != S::Idle) Tick();
  Press(&game::PlayerEntity::AimButtonDown);
  Tick(20);
  ASSERT_EQ(Equip(), S::Aim);
  EXPECT_TRUE(Use(syringe)) << "aiming hands may use it";
  EXPECT_EQ(syringes, 0);
}

TEST_F(PlayerInventoryHandlerTest, TheBackpackButtonOpensAndClosesTheScreen) {
  SpawnReady();
  // Drops whatever spawning may have logged.
  log.clear();
  player->OnBackPackButtonDown().Invoke();
  EXPECT_TRUE(Inventory().BackpackToggleFlag());
  player->OnBackPackButtonDown().Invoke();
  EXPECT_EQ(log, "open;lock;close;unlock;");
  // Opens the screen a third time so that the forced close has something to close; the log is
  // cleared afterwards to hold that close alone.
  player->OnBackPackButtonDown().Invoke();
  log.clear();
  game::UIMessageHub_Ingame::ForceTurnOffScreenUI.Invoke();
  EXPECT_FALSE(Inventory().BackpackToggleFlag());
  // A forced close unlocks before it closes, the reverse of the button's order.
  EXPECT_EQ(log, "unlock;close;");
}

}  // namespace
