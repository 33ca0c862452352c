/*
 * Tests an enemy entity without a brain component or navigation: its state machine must act once
 * per engine tick while the object is active, and damage must reach listeners before health drops.
 * Each test keeps its Engine alive around the enemy from MakeEnemy and watches it through plain
 * structs registered as callbacks.
 */
#include "game/enemies/enemy_entity.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {

using game::Damage;
using game::EnemyBrainState;
using game::EnemyEntity;
using game::HitBoxTypeE;
using game::CoreFrame::FSM_Tamu::CallBackOps;

struct Counter {
  int acts = 0;
  int enters = 0;
  void Act() { ++acts; }
  void Enter() { ++enters; }
};

// Built inactive and switched on last, so camp, maximum health and hit box are in place at
// activation; health already reads 90 before the first tick.
EnemyEntity* MakeEnemy(float maxHealth, engine::Collider** hitBox = nullptr) {
  engine::GameObject* root = engine::GameObject::Create("Zombie");
  root->SetActive(false);
  auto* enemy = root->AddComponent<EnemyEntity>();
  enemy->entityCamp = game::Camp::Zombie;
  enemy->maxHealth = maxHealth;
  engine::GameObject* head = engine::GameObject::Create("Head", root->transform());
  auto* sphere = head->AddComponent<engine::SphereCollider>();
  enemy->AddHitBoxCollider(sphere);
  if (hitBox != nullptr) *hitBox = sphere;
  root->SetActive(true);
  return enemy;
}

TEST(EnemyEntity, OwnsItsBrainMachineAndTicksItEveryFrame) {
  engine::Engine engine;
  EnemyEntity* enemy = MakeEnemy(90.f);
  // In Idle from the creation step, without having entered it.
  EXPECT_EQ(enemy->CurBrainState(), EnemyBrainState::Idle);
  EXPECT_EQ(enemy->BrainFsm().States().size(), 8u);
  EXPECT_FLOAT_EQ(enemy->Health().Val(), 90.f);

  Counter counter;
  enemy->BrainFsm().OperateStateCallBack(EnemyBrainState::Idle, CallBackOps::AddActCallback,
                                         {&counter, &Counter::Act});
  enemy->BrainFsm().OperateStateCallBack(EnemyBrainState::Idle, CallBackOps::AddEnterCallback,
                                         {&counter, &Counter::Enter});
  for (int i = 0; i < 3; ++i) engine.Tick();
  EXPECT_EQ(counter.acts, 3);
  // The enemy stays in Idle throughout, so nothing enters it while the callback is registered.
  EXPECT_EQ(counter.enters, 0);

  // Switched off (as the battle manager does far from the player), it is not ticked.
  enemy->gameObject()->SetActive(false);
  engine.Tick();
  EXPECT_EQ(counter.acts, 3);
}

TEST(EnemyEntity, DamageNamesItsSourceBeforeHealthDropsAndDeathStopsTheHitBoxes) {
  engine::Engine engine;
  engine::Collider* hitBox = nullptr;
  EnemyEntity* enemy = MakeEnemy(90.f, &hitBox);
  engine::GameObject* attacker = engine::GameObject::Create("Attacker");
  engine.Tick();

  // Samples health inside the callback to prove the order: 90 means the notice came before the 30
  // was taken off, 60 would mean after, and -1 that it never came.
  struct Listener {
    EnemyEntity* enemy;
    engine::Handle<engine::Transform> source;
    float healthAtNotice = -1.f;
    void Heard(engine::Handle<engine::Transform> from) {
      source = from;
      healthAtNotice = enemy->Health().Val();
    }
  } listener{enemy, {}};
  enemy->OnDamage().AddListener({&listener, &Listener::Heard});

  Damage blow(30.f, HitBoxTypeE::Torso, attacker->transform()->handle());
  blow.FinalDamage = 30.f;
  EXPECT_FALSE(enemy->ReceiveDamage(blow));
  EXPECT_FLOAT_EQ(listener.healthAtNotice, 90.f);
  EXPECT_EQ(listener.source, attacker->transform()->handle());
  EXPECT_FLOAT_EQ(enemy->Health().Val(), 60.f);
  EXPECT_TRUE(hitBox->enabled());

  // Only FinalDamage changes; the power is still 30, which would leave 30 health. The blow of 100
  // against 60 kills, and health ends at 0, not -40.
  blow.FinalDamage = 100.f;
  EXPECT_TRUE(enemy->ReceiveDamage(blow));
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_FALSE(hitBox->enabled());
  // The body stays.
  engine.Tick();
  EXPECT_TRUE(enemy->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(enemy->Health().Val(), 0.f);
  enemy->OnDamage().RemoveListener({&listener, &Listener::Heard});
}

}  // namespace
