/*
 * These tests damage, heal, kill, revive and destroy a spawned raid player and check what it
 * reports back. The fixture listens on the static message hubs and writes what it hears into a
 * journal, so a test can assert the order of events as well as their number. The listeners reach
 * that journal through a file-level pointer, which is set before they are added and cleared after
 * they are removed. The remaining tests read the player directly: its answers to state queries,
 * the damage its weapon gives, and its input flags across a tick.
 */
#include "game/player/player_entity.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/weapon_projectile.h"
#include "player_scene.h"

namespace {

using game::Damage;
using game::HandEquipState;
using game::HitBoxTypeE;
using game::IngameMessageHub;
using game::MovementState;
using game::UIMessageHub_Ingame;
using player_test::PlayerScene;

struct Journal {
  std::vector<std::string> events;
  // Current health, then maximum. The start value of -1 cannot be mistaken for a reported empty
  // bar.
  std::pair<float, float> lastHealthBar{-1.f, -1.f};
};
// The listeners capture nothing, so they find the running test's journal here. It is null outside
// a fixture's lifetime.
Journal* g_Journal = nullptr;

class PlayerEntityTest : public PlayerScene {
 protected:
  PlayerEntityTest() {
    g_Journal = &journal;
    IngameMessageHub::SomeoneInBadShit.AddListener(
        [](engine::Handle<engine::GameObject>) { g_Journal->events.push_back("bad shit"); });
    IngameMessageHub::OnPlayerDie.AddListener([] { g_Journal->events.push_back("die"); });
    UIMessageHub_Ingame::OnPlayerHealthChange.AddListener([](float health, float max) {
      g_Journal->lastHealthBar = {health, max};
    });
    UIMessageHub_Ingame::OnPlayerHurt.AddListener(
        [](engine::Handle<engine::Transform>, glm::vec3) { g_Journal->events.push_back("hurt"); });
  }
  // Clear drops the listeners before the pointer goes null, since they dereference it unchecked.
  // This body also runs before the base scene is torn down, so nothing raised there reaches the
  // journal.
  ~PlayerEntityTest() override {
    IngameMessageHub::SomeoneInBadShit.Clear();
    IngameMessageHub::OnPlayerDie.Clear();
    UIMessageHub_Ingame::OnPlayerHealthChange.Clear();
    UIMessageHub_Ingame::OnPlayerHurt.Clear();
    g_Journal = nullptr;
  }

  /// The regeneration example's tuning: 100 health, 3 s delay, a tenth of the bar per second.
  game::PlayerEntity* SpawnRegenerating() {
    game::PlayerTuning tuning = player_test::ShippedTuning();
    tuning.recoverInterval = 3.f;
    tuning.recoverSpeed = 0.1f;
    return Spawn(tuning);
  }

  // The final amount is set by hand, so the health lost is exactly the argument whatever the hit
  // box.
  void Hurt(float amount) {
    Damage d(amount, HitBoxTypeE::Common, {});
    d.FinalDamage = amount;
    player->ReceiveDamage(d);
  }
  float Health() const { return player->Health().Val(); }

  Journal journal;
};

TEST_F(PlayerEntityTest, RegeneratesAfterTheDelayUpToTheTopOfTheFifth) {
  struct Case {
    float damage;
    float expected;  // after 10 s
  };
  // A hit of 53 leaves 47, inside the fifth from 40 to 60, so it climbs to 60. A hit of 20 leaves
  // 80, already the top of a fifth, and stays there. At 10 points per second, ten seconds would
  // give far more than the 19 needed at most, so the cap is what stops it.
  constexpr Case kCases[] = {{53.f, 60.f}, {20.f, 80.f}, {1.f, 100.f}, {99.f, 20.f}};
  for (const Case c : kCases) {
    SCOPED_TRACE(c.damage);
    SpawnRegenerating();
    Hurt(c.damage);
    const float hurt = 100.f - c.damage;
    TickSeconds(2.9f);
    EXPECT_FLOAT_EQ(Health(), hurt);
    TickSeconds(10.f);
    EXPECT_FLOAT_EQ(Health(), c.expected);
    EXPECT_FLOAT_EQ(journal.lastHealthBar.first, c.expected);
    // The next case spawns a new player, so this one is destroyed and a tick is run first.
    engine::GameObject::Destroy(player->gameObject());
    Tick();
  }
}

TEST_F(PlayerEntityTest, RegenerationRisesAtItsRateAndAHitRestartsTheDelay) {
  SpawnRegenerating();
  Hurt(53.f);
  // Half a second past the delay at 10 per second adds 5 to the remaining 47, which gives 52.
  TickSeconds(3.f + 0.5f);
  EXPECT_NEAR(Health(), 52.f, 0.5f);  // 10 per second for about half a second

  // This hit lands during regeneration. No gain 2.9 s later shows the delay began again, and 0.6 s
  // more passes the 3 s mark.
  Hurt(2.f);
  const float afterHit = Health();
  TickSeconds(2.9f);
  EXPECT_FLOAT_EQ(Health(), afterHit);
  TickSeconds(0.6f);
  EXPECT_GT(Health(), afterHit);

  // A medical item crosses fifths and stops only at the maximum.
  player->ReceiveHealing(50.f);
  // Health is near 55 here, so 50 more would make about 105 and is cut to 100.
  EXPECT_FLOAT_EQ(Health(), 100.f);
  EXPECT_FLOAT_EQ(journal.lastHealthBar.first, 100.f);
}

TEST_F(PlayerEntityTest, DiesOnceStopsRegeneratingAndRevives) {
  SpawnRegenerating();
  Hurt(60.f);
  Hurt(60.f);
  EXPECT_TRUE(player->IsDead());
  // The first hit leaves 40 and the second kills. The death is announced before the killing hit's
  // own hurt event.
  EXPECT_EQ(journal.events, (std::vector<std::string>{"hurt", "bad shit", "die", "hurt"}));
  Hurt(10.f);
  EXPECT_EQ(journal.events.size(), 5u);  // only the hurt marker again
  // Well past the 3 s delay, so a dead player that still regenerated would show up here.
  TickSeconds(10.f);
  EXPECT_FLOAT_EQ(Health(), 0.f);

  // Static so that a lambda without captures can write it, and reset because a static keeps its
  // value if the test is repeated.
  static bool s_SawAlive;
  s_SawAlive = false;
  player->Death().AddChangeListener([](bool dead) { s_SawAlive = !dead; });
  IngameMessageHub::CallPlayerRevive.Invoke();
  EXPECT_FALSE(player->IsDead());
  EXPECT_TRUE(s_SawAlive);
  EXPECT_FLOAT_EQ(Health(), 100.f);
  EXPECT_EQ(journal.lastHealthBar, std::make_pair(100.f, 100.f));

  // Alive again, it dies again.
  Hurt(100.f);
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "die"), 2);
}

TEST_F(PlayerEntityTest, AnswersStateQueriesUntilDestroyed) {
  Spawn();
  EXPECT_EQ(IngameMessageHub::GetCurMovementState.Invoke(), MovementState::Idle);
  EXPECT_EQ(IngameMessageHub::GetCurEquipState.Invoke(), HandEquipState::Equip);
  EXPECT_EQ(IngameMessageHub::CallPlayerRevive.ListenerCount(), 1u);
  // The gun in hand goes with the raid; its backpack refresh must not stay on the hub.
  game::WeaponDataSO data;
  auto* gun = engine::GameObject::Create("Gun", player->transform())
                  ->AddComponent<game::WeaponProjectile>();
  game::WeaponInstance held(gun, gun->gameObject(), &data, nullptr);
  // Taken before the weapon is registered, so the later comparison covers just what registering
  // added.
  const std::size_t refreshes =
      game::ItemOperationMessageHub::CallRefreshBackpackUI.ListenerCount();
  player->RegisterWeapon(&data, &held);
  engine::GameObject::Destroy(player->gameObject());
  Tick();
  EXPECT_FALSE(IngameMessageHub::GetCurEquipState.IsSet());
  EXPECT_FALSE(IngameMessageHub::GetCurMovementState.IsSet());
  EXPECT_EQ(IngameMessageHub::CallPlayerRevive.ListenerCount(), 0u);
  EXPECT_EQ(game::ItemOperationMessageHub::CallRefreshBackpackUI.ListenerCount(), refreshes);
  game::ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
}

TEST_F(PlayerEntityTest, DamageComesFromTheGunInHand) {
  Spawn();
  EXPECT_TRUE(player->IsCurWeaponMagDry());
  EXPECT_FLOAT_EQ(player->GenDamage(HitBoxTypeE::Head).DamageVal(), 0.f);

  game::WeaponDataSO data;
  data.power = 30.f;
  game::WeaponInstance plain(nullptr, nullptr, &data, nullptr);
  game::WeaponInstance perked(nullptr, nullptr, &data, nullptr);
  perked.perk_EnhanceDamage = true;

  player->RegisterWeapon(&data, &plain);
  const Damage d = player->GenDamage(HitBoxTypeE::Head);
  // A head hit still carries the plain power of 30. The hit box is recorded, not multiplied in.
  EXPECT_FLOAT_EQ(d.DamageVal(), 30.f);
  EXPECT_EQ(d.HitboxType(), HitBoxTypeE::Head);
  EXPECT_EQ(d.HitSource(), player->transform()->handle());
  // A gun whose model is gone cannot fire: its magazine reads as dry.
  EXPECT_TRUE(player->IsCurWeaponMagDry());

  player->RegisterWeapon(&data, &perked);
  // The perk adds a tenth: 30 becomes 33.
  EXPECT_FLOAT_EQ(player->GenDamage(HitBoxTypeE::Torso).DamageVal(), 33.f);
}

TEST_F(PlayerEntityTest, InputPulsesLastOneUpdate) {
  Spawn();
  const auto pulses = [this] {
    return std::vector<bool>{player->JumpButtonDown,    player->CrouchButtonDown,
                             player->ReloadButtonDown,  player->AimButtonDown,
                             player->TriggerButtonDown, player->TriggerButtonUp};
  };
  const std::vector<bool> none(6, false);
  player->JumpButtonDown = player->CrouchButtonDown = player->ReloadButtonDown = true;
  player->AimButtonDown = player->TriggerButtonDown = player->TriggerButtonUp = true;
  player->TriggerButtonPressed = player->RunButtonPressed = true;
  player->ClearInputPulses();
  EXPECT_EQ(pulses(), none);
  EXPECT_TRUE(player->TriggerButtonPressed);  // held inputs are not pulses

  // No explicit clear this time: the tick itself must end the pulses, while the run flag set
  // earlier stays.
  player->JumpButtonDown = player->AimButtonDown = true;
  Tick();
  EXPECT_EQ(pulses(), none);
  EXPECT_TRUE(player->RunButtonPressed);
}

}  // namespace
