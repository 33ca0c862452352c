/*
 * Checks an Entity by itself: health, death, the damage it generates and the start of its
 * components. No manager takes part, so tests call ReceiveDamage directly with FinalDamage already
 * filled in by Hit. Listeners on the hub and JournalComponent write to one shared journal, which
 * shows both the number and the order of events. Waking sets the health, while the birth message
 * and the component starts wait for the first tick.
 */
#include "game/entities/entity.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/entities/entity_component.h"
#include "game/player/player_component.h"

namespace {

using game::Damage;
using game::Entity;
using game::HitBoxTypeE;
using game::IngameMessageHub;

// Reaches the fixture's journal from listeners without captures and from components; valid from
// the fixture's constructor to its destructor.
std::vector<std::string>* g_Journal = nullptr;

// Records its name when the entity starts it, so the journal shows the start order.
class JournalComponent : public game::EntityComponent {
 public:
  explicit JournalComponent(std::string name) : m_Name(std::move(name)) {}
  void OnEntityStart() override { g_Journal->push_back(m_Name); }

 private:
  std::string m_Name;
};

class EntityTest : public testing::Test {
 protected:
  EntityTest() {
    g_Journal = &journal;
    IngameMessageHub::SomeoneInBadShit.AddListener(
        [](engine::Handle<engine::GameObject>) { g_Journal->push_back("bad shit"); });
    IngameMessageHub::EntityBorn.AddListener(
        [](engine::Handle<engine::Transform>, Entity*) { g_Journal->push_back("born"); });
  }
  // The hubs outlive the fixture, and the engine member is destroyed after this body, so the
  // listeners must go before the journal does.
  ~EntityTest() override {
    IngameMessageHub::SomeoneInBadShit.Clear();
    IngameMessageHub::EntityBorn.Clear();
    g_Journal = nullptr;
  }

  /// An entity of `maxHealth` on a fresh root, awake at full health.
  Entity* Make(float maxHealth) {
    engine::GameObject* object = engine::GameObject::Create("entity");
    object->SetActive(false);
    auto* entity = object->AddComponent<Entity>();
    entity->maxHealth = maxHealth;
    object->SetActive(true);
    return entity;
  }

  // Fills in FinalDamage by hand, as region scaling would, because that is the amount
  // ReceiveDamage takes off.
  static Damage Hit(float finalDamage) {
    Damage d(finalDamage, HitBoxTypeE::Torso, {});
    d.FinalDamage = finalDamage;
    return d;
  }

  engine::Engine engine;
  std::vector<std::string> journal;
};

// No tick has run, so even the birth message is still to come.
TEST_F(EntityTest, StartsAtFullHealthWithoutNotifying) {
  Entity* e = Make(100.f);
  EXPECT_FLOAT_EQ(e->Health().Val(), 100.f);
  EXPECT_FALSE(e->Death().Val());
  EXPECT_TRUE(journal.empty());
}

// 100 - 80 leaves 20, and the next 30 is clamped to 0 instead of -10. A hit on the corpse still
// returns true, since the result says whether the entity is dead, but the message isn't repeated.
TEST_F(EntityTest, KillingDamageRaisesBadShitOnceAndClampsAtZero) {
  Entity* e = Make(100.f);
  EXPECT_FALSE(e->ReceiveDamage(Hit(80.f)));
  EXPECT_TRUE(e->ReceiveDamage(Hit(30.f)));
  EXPECT_FLOAT_EQ(e->Health().Val(), 0.f);
  EXPECT_TRUE(e->Death().Val());
  EXPECT_TRUE(e->ReceiveDamage(Hit(30.f)));
  EXPECT_FLOAT_EQ(e->Health().Val(), 0.f);
  EXPECT_EQ(journal, std::vector<std::string>{"bad shit"});

  // Healing a dead entity raises its health but never brings it back.
  e->ReceiveHealing(10.f);
  EXPECT_FLOAT_EQ(e->Health().Val(), 10.f);
  EXPECT_TRUE(e->Death().Val());
}

// 80 + 50 would be 130 and is clamped to 100.
TEST_F(EntityTest, HealingClampsAtMaximumAndUnresolvedHitsHarmNothing) {
  Entity* e = Make(100.f);
  e->ReceiveDamage(Hit(20.f));
  e->ReceiveHealing(50.f);
  EXPECT_FLOAT_EQ(e->Health().Val(), 100.f);

  // A hit whose region had no multiplier keeps FinalDamage at 0.
  EXPECT_FALSE(e->ReceiveDamage(Damage(500.f, HitBoxTypeE::Head, {})));
  EXPECT_FLOAT_EQ(e->Health().Val(), 100.f);
}

// The raw power travels in DamageVal; FinalDamage stays 0 until someone scales it by region.
TEST_F(EntityTest, GenDamageCarriesOwnPowerAndTransform) {
  Entity* e = Make(100.f);
  e->power = 12.f;
  const Damage d = e->GenDamage(HitBoxTypeE::Limb);
  EXPECT_FLOAT_EQ(d.DamageVal(), 12.f);
  EXPECT_EQ(d.HitboxType(), HitBoxTypeE::Limb);
  EXPECT_EQ(d.HitSource(), e->transform()->handle());
  EXPECT_FLOAT_EQ(d.FinalDamage, 0.f);
}

TEST_F(EntityTest, FirstFrameAnnouncesThenStartsComponentsInListOrder) {
  engine::GameObject* root = engine::GameObject::Create("entity");
  root->SetActive(false);
  auto* entity = root->AddComponent<Entity>();
  entity->maxHealth = 10.f;
  engine::GameObject* child = engine::GameObject::Create("child", root->transform());
  auto* second = root->AddComponent<JournalComponent>("second");
  auto* first = child->AddComponent<JournalComponent>("first");
  // Lists the child's component ahead of the root's, although the root's was added earlier, so the
  // expected order can come from this list alone.
  entity->entityCompList = {engine::Handle<game::EntityComponent>::From(first),
                            engine::Handle<game::EntityComponent>::From(second)};
  root->SetActive(true);
  EXPECT_TRUE(journal.empty());
  engine.Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"born", "first", "second"}));
  // A second frame must add nothing: birth and start happen once.
  engine.Tick();
  EXPECT_EQ(journal.size(), 3u);

  // A component below the entity finds it; a player component finds no player on it.
  EXPECT_EQ(first->Entity(), entity);
  auto* playerSide = child->AddComponent<game::PlayerComponent>();
  EXPECT_EQ(playerSide->Entity(), entity);
  EXPECT_EQ(playerSide->Player(), nullptr);
}

}  // namespace
