/*
 * Drives the player's hand states tick by tick and checks where each press, hub request or
 * finished clip leads. A test sets input flags or sends a request, ticks once, then reads the
 * state together with the magazine, the backpack count and the aim notices. SpawnArmed stops one
 * frame into the draw while SpawnReady runs on to Idle, so the starting call decides which
 * transitions can be seen. Changes of state come from the player's own update, except where a test
 * forces a starting state through PerformTransition. The last test also checks the order in which
 * a gear-up reaches its listeners.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/equip_states_system_player.h"
#include "game/player/player_inventory_handler.h"
#include "hands_scene.h"

namespace {

using game::HandEquipState;
using game::PlayerEntity;
using S = game::HandEquipState;

// Adds nothing to HandsScene; it gives these tests a suite name of their own.
class EquipmentStateMachineTest : public player_test::HandsScene {};

TEST_F(EquipmentStateMachineTest, TheFirstGunIsDrawnAtStartAndHeldWhenTheDrawEnds) {
  SpawnArmed();
  ASSERT_NE(Gun(), nullptr) << "the holster's first gun is in hand after the first frame";
  EXPECT_EQ(player->CurWeaponData(), &pistol);
  EXPECT_EQ(Gun()->CurAmmo(), 7);
  // SpawnArmed puts 60 rounds in the backpack and the pistol's first load takes 7 of them: 60 - 7
  // = 53.
  EXPECT_EQ(backpack, 53);
  EXPECT_EQ(Equip(), S::Equip);
  // The gun hangs under the equipment root, which hangs from a pivot at the gun's grip.
  engine::Transform* pivot = player->EquipStatesSystem()->CurrentEquipmentPivotT();
  // Checked first, since a null pivot would also equal the parent of a root that hangs from
  // nothing.
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(player->equipmentRoot.Get()->parent(), pivot);
  EXPECT_EQ(player->armsRoot.Get()->parent(), pivot);
  EXPECT_EQ(Gun()->transform()->parent(), player->equipmentRoot.Get());
  ASSERT_NE(player->PhysicHandler(), nullptr);
  EXPECT_EQ(player->PhysicHandler()->CurHandleT(), pivot) << "the arms' springs move the pivot";

  // The pistol's draw is 0.5 s: the hands are free on the update after it passes 0.99.
  int frames = 0;
  // The cap of 120 turns a draw that does not end into a failed check instead of a hang.
  while (Equip() == S::Equip && frames < 120) {
    Tick();
    ++frames;
  }
  EXPECT_EQ(Equip(), S::Idle);
  // 0.5 s * 0.99 is 0.495 s of clip, turned into frames by the tick length. The frame that
  // SpawnArmed ran is not in the count, which the tolerance of 2 covers.
  EXPECT_NEAR(frames, 0.5f * 0.99f / player_test::kDt, 2.f);
}

TEST_F(EquipmentStateMachineTest, AHeldTriggerEmptiesTheMagazineAtTheGunsRateThenTheHandsRest) {
  SpawnReady();
  std::vector<long long> shots;
  bool firingWhileShooting = true;
  // Seven shots 13 frames apart span 6 * 13 = 78 frames, so 130 ticks leave time for the last clip
  // to play out before the checks at the end.
  for (int i = 0; i < 130; ++i) {
    // A shot is recognised by the drop in the magazine across one tick, so the count has to be
    // read before it.
    const int before = Gun()->CurAmmo();
    TriggerTick(true);
    if (Gun()->CurAmmo() < before) shots.push_back(engine::Time::frameCount());
    // Watches the state from the first shot up to the sixth and its pause. The seventh shot leaves
    // 0 rounds, and from there the hands are allowed to go to rest.
    if (!shots.empty() && Gun()->CurAmmo() > 0) {
      firingWhileShooting = firingWhileShooting && Equip() == S::HipFire;
    }
  }
  ASSERT_EQ(shots.size(), 7u);
  // One shot per 0.2 s pause, tried on the frame after it ends.
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 13);
  EXPECT_TRUE(firingWhileShooting) << "each shot's clip outlasts the spacing";
  EXPECT_EQ(backpack, 53) << "firing never touches the reserve";
  // The last shot's 0.25 s clip has played out: the firing sequence is over.
  EXPECT_FALSE(player->IsEquipmentFiring);
  EXPECT_EQ(Equip(), S::Idle);
}

// What a trigger or reload press does from Idle, by magazine and backpack.
TEST_F(EquipmentStateMachineTest, TriggerAndReloadPressesFromIdle) {
  // The two counts are written just before the press, and `expected` is read one tick after it.
  struct Case {
    const char* name;
    int magazine;
    int backpack;
    bool reloadButton;  // else the trigger
    HandEquipState expected;
  };
  const Case cases[] = {
      {"an empty magazine's trigger press asks for a reload", 0, 20, false, S::Reload},
      {"an empty magazine and an empty backpack stay", 0, 0, false, S::Idle},
      {"reload with a full magazine does nothing", 7, 20, true, S::Idle},
      {"reload with rounds in the backpack", 3, 20, true, S::Reload},
      {"reload with an empty backpack does nothing", 3, 0, true, S::Idle},
  };
  SpawnReady();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forces the hands back to Idle, because one player serves the whole table and a case that
    // ended in Reload would carry over into the next.
    player->EquipmentStateFsm().PerformTransition(S::Idle);
    Gun()->CurAmmoValue().Set(c.magazine);
    backpack = c.backpack;
    if (c.reloadButton) {
      Press(&PlayerEntity::ReloadButtonDown);
    } else {
      TriggerTick(true);
    }
    EXPECT_EQ(Equip(), c.expected);
    EXPECT_EQ(Gun()->CurAmmo(), c.magazine) << "no shot, and nothing loaded yet";
    // Lets go of the trigger. TriggerTick works out the press edge from the previous held state,
    // so a trigger left held would give the next trigger case no press at all.
    TriggerTick(false);
  }
}

TEST_F(EquipmentStateMachineTest, HoldingADryTriggerAsksForOneReloadOnly) {
  SpawnReady();
  Gun()->CurAmmoValue().Set(0);
  backpack = 0;
  // With the magazine and the backpack both empty, this tick uses up the press edge without
  // starting a reload.
  TriggerTick(true);
  ASSERT_EQ(Equip(), S::Idle);
  backpack = 20;  // rounds turn up while the trigger stays held: only the press edge counts
  HoldTrigger(10);
  EXPECT_EQ(Equip(), S::Idle);
}

TEST_F(EquipmentStateMachineTest, AimWhileHipFiringAimsOnlyWhileTheShotSequenceRuns) {
  SpawnReady();
  TriggerTick(true);
  ASSERT_EQ(Equip(), S::HipFire);
  ASSERT_TRUE(player->IsEquipmentFiring);
  // The trigger is already held, so the next TriggerTick raises no new press edge and the change
  // of state comes from the aim flag.
  player->AimButtonDown = true;
  TriggerTick(true);
  EXPECT_EQ(Equip(), S::AimFire);
  EXPECT_EQ(aimNotices, (std::vector<std::string>{"enter"}));

  // Aim again while firing: back to the hip, and the arms drop the aim.
  player->AimButtonDown = true;
  TriggerTick(true);
  EXPECT_EQ(Equip(), S::HipFire);
  EXPECT_FLOAT_EQ(Anim().HandAnim()->GetFloat("Aim"), 0.f);
  EXPECT_EQ(aimNotices, (std::vector<std::string>{"enter", "exit"}));

  // An aim press on the update the last shot's clip plays out goes nowhere: the hands rest
  // first, and the next press aims.
  TriggerTick(false);
  // The machine reads the clip as the last animator step left it.
  while (Anim().GetCurAnimClipProcess("Fire") < game::AnimHandler_Player::kClipFinished) Tick();
  // The clip has run out but the hands have not acted on it yet; the next Tick is the update that
  // does, and the aim press is placed on exactly that one.
  ASSERT_EQ(Equip(), S::HipFire);
  player->AimButtonDown = true;
  Tick();
  EXPECT_EQ(Equip(), S::Idle);
  // Another tick without a press shows that the earlier aim press was not stored for later.
  Tick();
  EXPECT_EQ(Equip(), S::Idle);
  player->AimButtonDown = true;
  Tick();
  EXPECT_EQ(Equip(), S::Aim);
}

TEST_F(EquipmentStateMachineTest, AimedFireEndsInAimWithTheNoticesExitThenEnter) {
  SpawnReady();
  Press(&PlayerEntity::AimButtonDown);
  ASSERT_EQ(Equip(), S::Aim);
  EXPECT_FLOAT_EQ(Anim().HandAnim()->GetFloat("Aim"), 1.f);
  TriggerTick(true);
  ASSERT_EQ(Equip(), S::AimFire);
  // Released so that no further shot follows and the firing sequence can come to its end.
  TriggerTick(false);
  // Drops the notices from entering Aim and then AimFire, so what is collected from here belongs
  // to the end of the shot.
  aimNotices.clear();
  int frames = 0;
  while (Equip() == S::AimFire && frames++ < 60) Tick();
  EXPECT_EQ(Equip(), S::Aim);
  EXPECT_EQ(aimNotices, (std::vector<std::string>{"exit", "enter"}));
  EXPECT_FLOAT_EQ(Anim().HandAnim()->GetFloat("Aim"), 1.f);
}

TEST_F(EquipmentStateMachineTest, OneUpdateTakesOneTransition) {
  SpawnReady();
  Press(&PlayerEntity::AimButtonDown);
  ASSERT_EQ(Equip(), S::Aim);
  // The press fires and enters aimed fire; aimed fire's own aim-press exit is first asked on
  // the next update, by which time the aim press is gone.
  player->AimButtonDown = true;
  TriggerTick(true);
  EXPECT_EQ(Equip(), S::AimFire);
  // One round gone from 7 shows that the shot left on the same update that changed the state.
  EXPECT_EQ(Gun()->CurAmmo(), 6);
  TriggerTick(true);
  EXPECT_EQ(Equip(), S::AimFire);
}

TEST_F(EquipmentStateMachineTest, SprintLowersTheGunAndAReloadMayStartFromTheSprint) {
  SpawnReady();
  Press(&PlayerEntity::AimButtonDown);
  ASSERT_EQ(Equip(), S::Aim);
  // This flag stays set until the test clears it, unlike the button fields, which last one tick.
  player->IsRunning = true;
  Tick();
  EXPECT_EQ(Equip(), S::Run);
  EXPECT_TRUE(Anim().HandAnim()->GetBool("Run"));

  // With 2 rounds left and 53 in the backpack, the reload has both a need and a supply: it adds 6
  // to reach 8.
  Gun()->CurAmmoValue().Set(2);
  Press(&PlayerEntity::ReloadButtonDown);
  EXPECT_EQ(Equip(), S::Reload);
  EXPECT_FALSE(Anim().HandAnim()->GetBool("Run"));
  int frames = 0;
  while (Equip() == S::Reload && frames++ < 200) Tick();
  EXPECT_EQ(Equip(), S::Idle);
  EXPECT_EQ(Gun()->CurAmmo(), 8) << "a chambered round: the magazine's size plus one";
  // The reload hands over to Idle first; the sprint is picked up on the update after that.
  Tick();
  EXPECT_EQ(Equip(), S::Run) << "still sprinting";
  player->IsRunning = false;
  Tick();
  EXPECT_EQ(Equip(), S::Idle) << "the aim is not restored";
}

TEST_F(EquipmentStateMachineTest, AnUnequipRequestDuringTheDrawWaitsForIt) {
  // Uses SpawnArmed, not SpawnReady, because the request has to arrive while the draw is still
  // playing.
  SpawnArmed(60, true);
  ASSERT_EQ(Equip(), S::Equip);
  // The request only sets a flag on the player. The state changes later, on an update in a state
  // that accepts it.
  game::ItemOperationMessageHub::RequestUnequipOps.Invoke(game::UnequipOperationE::SwapGun);
  EXPECT_TRUE(player->UnequipStateTrigger);
  while (Equip() == S::Equip) Tick();
  EXPECT_EQ(Equip(), S::Idle) << "the draw ends first";
  Tick();
  EXPECT_EQ(Equip(), S::UnEquip) << "taken from Idle on the next update";
  // Taking the transition clears the flag, so one request puts the gun away once.
  EXPECT_FALSE(player->UnequipStateTrigger);
}

TEST_F(EquipmentStateMachineTest, ASwapHolstersThenDrawsTheNextGunFromTheHolster) {
  SpawnReady(60, true);
  // Kept because Gun() returns the SMG after the swap, while the pistol's listeners and object
  // still have to be checked.
  game::WeaponProjectile* pistolGun = Gun();
  ASSERT_EQ(pistolGun->Firing().ListenerCount(), 2u) << "its own shot step and the arms'";
  // Index 1 is the second slot, the SMG. The call starts the swap; the gear-up itself waits for
  // the end of the holster clip.
  holster->SwapGunByIdx(1);
  Tick();
  ASSERT_EQ(Equip(), S::UnEquip);
  EXPECT_EQ(player->CurWeaponData(), &pistol) << "the pistol stays in hand while it is put away";
  EXPECT_TRUE(Anim().HandAnim()->GetBool("Unequip"));
  int frames = 0;
  while (Equip() == S::UnEquip && frames++ < 60) Tick();
  EXPECT_EQ(Equip(), S::Equip);
  EXPECT_EQ(player->CurWeaponData(), &smg) << "geared on leaving the holster clip";
  EXPECT_EQ(pistolGun->Firing().ListenerCount(), 1u) << "the pistol is heard no more";
  EXPECT_FALSE(pistolGun->gameObject()->activeSelf());
  EXPECT_EQ(Anim().HandAnim()->GetCurrentAnimatorStateInfo(0).shortNameHash,
            game::AnimHandler_Player::Equip_Hash)
      << "the draw starts over for the new gun";
  while (Equip() == S::Equip) Tick();
  EXPECT_EQ(Equip(), S::Idle);
}

TEST_F(EquipmentStateMachineTest, AnItemUseHolstersPlaysTheItemAndDrawsAgain) {
  SpawnReady();
  // The operation decides what follows the holster clip: UseItem leads to the item state, where a
  // swap goes straight on to a draw.
  game::ItemOperationMessageHub::RequestUnequipOps.Invoke(game::UnequipOperationE::UseItem);
  Tick();
  ASSERT_EQ(Equip(), S::UnEquip);
  int frames = 0;
  while (Equip() == S::UnEquip && frames++ < 60) Tick();
  ASSERT_EQ(Equip(), S::UseItem);
  EXPECT_TRUE(Anim().HandAnim()->GetBool("UseItem"));
  // Counted afresh, so the holster frames stay out of the comparison with 1.8 s * 0.99 = 1.782 s
  // of item clip.
  frames = 0;
  while (Equip() == S::UseItem && frames++ < 200) Tick();
  EXPECT_EQ(Equip(), S::Equip);
  EXPECT_NEAR(frames, 1.8f * 0.99f / player_test::kDt, 3.f) << "the syringe clip played out";
  EXPECT_FALSE(Anim().HandAnim()->GetBool("UseItem"));
  EXPECT_EQ(player->CurWeaponData(), &pistol) << "the same gun comes back up";
  while (Equip() == S::Equip) Tick();
  EXPECT_EQ(Equip(), S::Idle);
}

TEST_F(EquipmentStateMachineTest, AReloadPressDuringAnItemUseReloads) {
  SpawnReady();
  Gun()->CurAmmoValue().Set(3);
  // Enters the item state directly, without the holster clip, since only the way out of it matters
  // here.
  player->EquipmentStateFsm().PerformTransition(S::UseItem);
  Press(&PlayerEntity::ReloadButtonDown);
  EXPECT_EQ(Equip(), S::Reload);
}

TEST_F(EquipmentStateMachineTest, NothingFiresOrReloadsBeforeAGunIsInHand) {
  // No gun geared: the slot holds nothing the holster knows.
  record.ChangeWeaponGearStats(game::WeaponNameE::AKM, game::GearingStatsE::Slot1);
  backpack = 60;
  // Assembled by hand because SpawnArmed would put the M1911 in slot 1 and so place a gun in the
  // hands.
  player = game::BuildPlayer(player_test::ShippedTuning(), {0.f, 0.f, 0.f});
  engine::GameObject* view = engine::GameObject::Create("View", player->headRoot.Get());
  game::BuildPlayerHands(*player, *view->transform(), arms);
  Tick();
  ASSERT_EQ(player->CurWeaponIns(), nullptr);
  // Forced into Idle, where presses are otherwise accepted, so that the lack of a gun is what
  // stops them.
  player->EquipmentStateFsm().PerformTransition(S::Idle);
  TriggerTick(true);
  EXPECT_EQ(Equip(), S::Idle);
  Press(&PlayerEntity::ReloadButtonDown);
  EXPECT_EQ(Equip(), S::Idle);
}

}  // namespace

namespace {

/// Notes, as each gear-up reaches the player, whether the gun in hand is already on its way out.
class GearUpWatch {
 public:
  // Takes the caller's pointer by reference, so the watch can subscribe before a player exists and
  // sees it once the test fills the pointer in. That variable has to outlive the watch.
  explicit GearUpWatch(const game::PlayerEntity*& player) : m_Player(player) {
    m_Hubs.Listen(game::ItemOperationMessageHub::GearUp, {this, &GearUpWatch::OnGearUp});
  }
  // One entry per gear-up heard while a gun was in hand; true means its model was already due to
  // be destroyed.
  std::vector<bool> heldGunDying;

 private:
  void OnGearUp(const game::WeaponDataSO*, game::WeaponInstance*) {
    const game::WeaponInstance* held = m_Player != nullptr ? m_Player->CurWeaponIns() : nullptr;
    // With no player set yet, or with empty hands, there is no model to look at and nothing is
    // noted.
    if (held == nullptr) return;
    heldGunDying.push_back(held->WeaponGo()->isDestroyRequested());
  }
  const game::PlayerEntity*& m_Player;
  game::HubSubscriptions m_Hubs;
};

TEST_F(EquipmentStateMachineTest, APickedGunInPlaceOfTheHeldOneIsLetGoBeforeItsModelGoes) {
  const game::PlayerEntity* watched = nullptr;
  GearUpWatch watch(watched);  // hears each gear-up before the player's hands do
  SpawnReady(60, true);
  // Left null until here so that the first draw, made inside SpawnReady, adds no entry.
  watched = player;
  game::WeaponProjectile* pistolGun = Gun();
  // Starts from the SMG's numbers and changes the id and name, which make it a gun the holster
  // does not hold yet.
  game::WeaponDataSO rifle = player_test::Smg();
  rifle.id = "AKM";
  rifle.weaponName = game::WeaponNameE::AKM;

  EXPECT_EQ(holster->PickGun(&rifle, player->fakeRoot.Get()), &pistol);
  EXPECT_EQ(watch.heldGunDying, std::vector<bool>{false})
      << "the hands let go of the pistol while its model still stood";
  EXPECT_EQ(player->CurWeaponData(), &rifle);
  EXPECT_EQ(pistolGun->Firing().ListenerCount(), 1u) << "only its own shot step is left";
  // No Tick has run since the pick, so the destroy is only requested and the pistol can still be
  // read. Ticking before this check would leave `pistolGun` dangling.
  EXPECT_TRUE(pistolGun->gameObject()->isDestroyRequested());
  EXPECT_EQ(Anim().HandAnim()->GetCurrentAnimatorStateInfo(0).shortNameHash,
            game::AnimHandler_Player::Equip_Hash)
      << "the hands draw the picked gun";
}

}  // namespace
