/*
 * Checks the manager that turns hurt messages into damage, and the hit box table it scales them
 * with. Tests raise SomeoneGetHurt on the hub; the manager looks up both parties, applies the
 * region's multiplier and announces hits, kills and bounties, which the fixture's listeners write
 * to a journal in order of arrival. Entities become known to the manager on their first frame, so
 * a tick must come between making them and hurting them. Other tests cover distance queries, the
 * switching off of distant enemies, teardown and the loading of the table.
 */
#include "game/entities/battle_command_manager.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/prefab_registry.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/entities/entity.h"
#include "game/entities/hit_box_table.h"
#include "support/log_capture.h"

namespace {

using game::BattleCommandManager;
using game::Camp;
using game::Damage;
using game::Entity;
using game::HitBoxTypeE;
using game::IngameMessageHub;
using game::UIMessageHub_Ingame;

// Lets listeners without captures reach the current fixture's journal. Note dereferences it
// unchecked, so the listeners have to be gone before it is reset.
std::string* g_Journal = nullptr;

// Joins the entries with single spaces, so one string comparison checks both what was announced
// and in which order.
void Note(const std::string& line) {
  if (!g_Journal->empty()) *g_Journal += ' ';
  *g_Journal += line;
}

/// A manager with the shipped multipliers but no Common one, entities on fresh roots, and a
/// journal of what the manager announces.
class BattleCommandManagerTest : public testing::Test {
 protected:
  // The engine member is already constructed when this body runs, which the GameObject created
  // here relies on.
  BattleCommandManagerTest() {
    g_Journal = &journal;
    manager =
        engine::GameObject::Create("BattleCommandManager")->AddComponent<BattleCommandManager>();
    // Common is left out on purpose: PlayerHitsScaleByRegion uses it as the region without a
    // multiplier.
    manager->hitBoxDictionary = {
        {HitBoxTypeE::Head, 3.f}, {HitBoxTypeE::Limb, 0.75f}, {HitBoxTypeE::Torso, 1.f}};
    UIMessageHub_Ingame::OnPlayerHitHostile.AddListener(
        [](bool head) { Note(head ? "hit(head)" : "hit(body)"); });
    UIMessageHub_Ingame::OnPlayerKillHostile.AddListener([] { Note("kill"); });
    IngameMessageHub::OnKillBountyGet.AddListener(
        [](int bounty) { Note("bounty(" + std::to_string(bounty) + ")"); });
    IngameMessageHub::SomeoneInBadShit.AddListener(
        [](engine::Handle<engine::GameObject>) { Note("dead"); });
    IngameMessageHub::BroadcastPlayerTransform.AddListener(
        [](engine::Handle<engine::Transform>) { Note("player"); });
  }
  // The hubs outlive the fixture, so listeners left behind would run in the next test. Clearing
  // them here also comes before the members are destroyed, so nothing announced while the engine
  // goes down can reach the null journal. The manager's own subscriptions are not cleared here; it
  // removes them itself on teardown.
  ~BattleCommandManagerTest() override {
    UIMessageHub_Ingame::OnPlayerHitHostile.Clear();
    UIMessageHub_Ingame::OnPlayerKillHostile.Clear();
    IngameMessageHub::OnKillBountyGet.Clear();
    IngameMessageHub::SomeoneInBadShit.Clear();
    IngameMessageHub::BroadcastPlayerTransform.Clear();
    g_Journal = nullptr;
  }

  /// An entity born on the next tick, at `position`.
  Entity* Make(const char* name, Camp camp, float maxHealth, int bounty = 0,
               glm::vec3 position = glm::vec3(0.f)) {
    engine::GameObject* object = engine::GameObject::Create(name);
    // Kept inactive while the fields are filled in, because an entity takes its starting health
    // from maxHealth when it wakes.
    object->SetActive(false);
    auto* entity = object->AddComponent<Entity>();
    entity->entityCamp = camp;
    entity->maxHealth = maxHealth;
    entity->headBounty = bounty;
    object->transform()->SetPosition(position);
    object->SetActive(true);
    return entity;
  }

  // Goes through the hub and not through ReceiveDamage, so the manager's lookup and scaling take
  // part. The listeners run inside Invoke, and results can be read straight after it.
  static void Hurt(Entity* victim, Entity* attacker, HitBoxTypeE region, float power) {
    IngameMessageHub::SomeoneGetHurt.Invoke(victim->transform()->handle(),
                                            Damage(power, region, attacker->transform()->handle()));
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }

  engine::Engine engine;
  std::string journal;
  BattleCommandManager* manager = nullptr;
};

// The hit is announced before the damage is applied, so it comes ahead of the victim's own "dead";
// the kill and its bounty follow once the victim is known to have died.
TEST_F(BattleCommandManagerTest, KillingHeadHitAnnouncesHitThenKillThenBountyOnce) {
  Entity* player = Make("Player", Camp::Player, 100.f);
  Entity* zombie = Make("Zombie", Camp::Zombie, 90.f, 20);
  Tick();
  // Drops the "player" entry written when the player was born.
  journal.clear();

  Hurt(zombie, player, HitBoxTypeE::Head, 32.f);  // 96 against 90
  EXPECT_EQ(journal, "hit(head) dead kill bounty(20)");
  EXPECT_TRUE(manager->CheckIfTargetDead(zombie->transform()->handle()));

  journal.clear();
  Hurt(zombie, player, HitBoxTypeE::Head, 32.f);
  EXPECT_EQ(journal, "");  // the corpse takes nothing and announces nothing
}

TEST_F(BattleCommandManagerTest, PlayerHitsScaleByRegion) {
  struct Case {
    HitBoxTypeE region;
    float power;
    float healthAfter;
    const char* announced;
  };
  // Starting from 90 health: head 10 x 3 leaves 60, limb 20 x 0.75 leaves 75, torso 20 x 1 leaves
  // 70.
  const Case cases[] = {
      {HitBoxTypeE::Head, 10.f, 60.f, "hit(head)"},
      {HitBoxTypeE::Limb, 20.f, 75.f, "hit(body)"},
      {HitBoxTypeE::Torso, 20.f, 70.f, "hit(body)"},
      // No multiplier for the region: no damage, but it still counts as a hit for the HUD.
      {HitBoxTypeE::Common, 20.f, 90.f, "hit(body)"},
  };
  Entity* player = Make("Player", Camp::Player, 100.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.region));
    // A new victim for each case, so that damage doesn't add up between them.
    Entity* zombie = Make("Zombie", Camp::Zombie, 90.f, 20);
    Tick();
    journal.clear();
    Hurt(zombie, player, c.region, c.power);
    EXPECT_FLOAT_EQ(zombie->Health().Val(), c.healthAfter);
    EXPECT_EQ(journal, c.announced);
  }
}

// The HUD messages depend on the attacker being the player, while damage doesn't: 7 x 1 leaves the
// player at 93 and the zombie at 83. A hit is dropped when either end of it isn't a known entity.
TEST_F(BattleCommandManagerTest, EnemyHitsAreSilentAndUnknownPartiesDropTheHit) {
  Entity* player = Make("Player", Camp::Player, 100.f);
  Entity* mercenary = Make("Mercenary", Camp::Mercenary, 150.f, 60);
  Entity* zombie = Make("Zombie", Camp::Zombie, 90.f, 20);
  Tick();
  journal.clear();

  Hurt(player, mercenary, HitBoxTypeE::Torso, 7.f);
  Hurt(zombie, mercenary, HitBoxTypeE::Torso, 7.f);  // no camp check on the victim
  EXPECT_FLOAT_EQ(player->Health().Val(), 93.f);
  EXPECT_FLOAT_EQ(zombie->Health().Val(), 83.f);
  EXPECT_EQ(journal, "");

  testing_support::LogCapture log;
  // Has a transform but no Entity, so the manager never learns of it.
  engine::GameObject* ghost = engine::GameObject::Create("Ghost");
  IngameMessageHub::SomeoneGetHurt.Invoke(
      ghost->transform()->handle(), Damage(30.f, HitBoxTypeE::Head, player->transform()->handle()));
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "TargetNotInRegistryGhost"), 1);

  // Now the attacker is the unknown one. Had the hit counted, 30 x 3 would have taken all the
  // zombie's health.
  IngameMessageHub::SomeoneGetHurt.Invoke(
      zombie->transform()->handle(), Damage(30.f, HitBoxTypeE::Head, ghost->transform()->handle()));
  EXPECT_FLOAT_EQ(zombie->Health().Val(), 83.f);
  EXPECT_EQ(journal, "");
}

// The result stays squared, so 3 m gives 9. Infinity stands for "can't be measured", and thus
// compares as farther than any limit.
TEST_F(BattleCommandManagerTest, DistanceIsSquaredAndInfiniteWithoutBothEnds) {
  engine::GameObject* crate = engine::GameObject::Create("Crate");
  crate->transform()->SetPosition({3.f, 0.f, 0.f});
  // A handle and not a pointer, because it is used again after the crate has been destroyed.
  const auto crateNode = crate->transform()->handle();
  EXPECT_TRUE(std::isinf(IngameMessageHub::CheckDistanceFromPlayer.Invoke(crateNode)));

  Entity* player = Make("Player", Camp::Player, 100.f);
  Tick();
  EXPECT_EQ(journal, "player");
  EXPECT_FLOAT_EQ(IngameMessageHub::CheckDistanceFromPlayer.Invoke(crateNode), 9.f);

  engine::GameObject::Destroy(crate);
  Tick();
  EXPECT_TRUE(std::isinf(IngameMessageHub::CheckDistanceFromPlayer.Invoke(crateNode)));
  engine::GameObject::Destroy(player->gameObject());
  Tick();
  // Measures from the manager's own live node, so the infinity here can only be due to the missing
  // player.
  EXPECT_TRUE(std::isinf(manager->CalculateDistanceFromPlayer(manager->transform()->handle())));
}

// The enemies lie on both sides of the limit: 80.5 m and 81 m are switched off, 79 m stays on.
// Moving two of them back into range then separates the living, who return, from the dead, who
// don't.
TEST_F(BattleCommandManagerTest, DistantEnemiesAreSwitchedOffAndLivingOnesBackOn) {
  Entity* player = Make("Player", Camp::Player, 100.f);
  Entity* far = Make("Far", Camp::Zombie, 90.f, 20, {80.5f, 0.f, 0.f});
  Entity* corpse = Make("Corpse", Camp::Mercenary, 150.f, 60, {0.f, 0.f, 81.f});
  Entity* near = Make("Near", Camp::Zombie, 90.f, 20, {79.f, 0.f, 0.f});
  Tick();  // born, and the first check runs on this first frame
  EXPECT_FALSE(far->gameObject()->activeSelf());
  EXPECT_FALSE(corpse->gameObject()->activeSelf());
  EXPECT_TRUE(near->gameObject()->activeSelf());

  corpse->Health().Set(0.f);
  far->transform()->SetPosition({79.f, 0.f, 0.f});
  corpse->transform()->SetPosition({0.f, 0.f, 5.f});
  // Rounded to the nearest frame, since the float division may land just below a whole number and
  // truncation would lose a frame.
  const int checkFrames = static_cast<int>(
      std::lround(BattleCommandManager::kDistantCheckInterval / engine::Engine::kDefaultFixedStep));
  // Stops short of the next check, to show that moving back into range has no effect by itself;
  // the three ticks further down carry the count past it.
  Tick(checkFrames - 2);
  EXPECT_FALSE(far->gameObject()->activeSelf());  // not before the next check
  Tick(3);  // the counter adds frame steps, which may reach 2 s one frame late
  EXPECT_TRUE(far->gameObject()->activeSelf());
  EXPECT_FALSE(corpse->gameObject()->activeSelf());  // the dead stay off
  EXPECT_EQ(manager->PlayerTransform(), player->transform()->handle());
}

// The gone enemy is destroyed after it has been registered, so the later check meets an entry
// whose object no longer exists.
TEST_F(BattleCommandManagerTest, DistanceCheckWaitsForAPlayerAndSkipsDestroyedEnemies) {
  Entity* far = Make("Far", Camp::Zombie, 90.f, 20, {200.f, 0.f, 0.f});
  Entity* gone = Make("Gone", Camp::Zombie, 90.f, 20, {300.f, 0.f, 0.f});
  Tick(200);  // many checks' worth of time with nobody to measure from
  EXPECT_TRUE(far->gameObject()->activeSelf());

  engine::GameObject::Destroy(gone->gameObject());
  Tick();
  Make("Player", Camp::Player, 100.f);
  Tick();  // the check is overdue, so the player's first frame runs it
  EXPECT_FALSE(far->gameObject()->activeSelf());
}

// With the manager still listening, the hit would take 10 x 3 from the zombie and the distance
// would be 9. Without a listener the query gives a float's default of 0, not the infinity the
// manager answers with.
TEST_F(BattleCommandManagerTest, TeardownLeavesTheHubsAsItFoundThem) {
  Entity* player = Make("Player", Camp::Player, 100.f);
  Entity* zombie = Make("Zombie", Camp::Zombie, 90.f, 20, {3.f, 0.f, 0.f});
  Tick();
  engine::GameObject::Destroy(manager->gameObject());
  Tick();
  journal.clear();
  Hurt(zombie, player, HitBoxTypeE::Head, 10.f);
  EXPECT_FLOAT_EQ(zombie->Health().Val(), 90.f);
  EXPECT_EQ(IngameMessageHub::CheckDistanceFromPlayer.Invoke(zombie->transform()->handle()), 0.f);
  EXPECT_EQ(journal, "");
}

TEST(HitBoxTable, ShippedMultipliersCoverEveryRegion) {
  const game::HitBoxTableResult table =
      game::HitBoxTable::Load(EXFIL_SOURCE_DATA_DIR "/hit_boxes.json");
  ASSERT_TRUE(table.IsValid());
  EXPECT_EQ(table.warningCount, 0);
  // Compared as a whole map, so an extra region fails as well as a missing or changed one.
  const std::map<HitBoxTypeE, float> expected = {{HitBoxTypeE::Common, 1.f},
                                                 {HitBoxTypeE::Head, 3.f},
                                                 {HitBoxTypeE::Limb, 0.75f},
                                                 {HitBoxTypeE::Torso, 1.f}};
  EXPECT_EQ(table.hitBoxDictionary, expected);
}

// One bad region makes the table invalid, yet the other three are kept and usable. A document
// without a usable hitBoxDictionary keeps none.
TEST(HitBoxTable, BadRegionsAreNamedAndLeftOut) {
  struct Case {
    const char* text;
    const char* message;  // the first line logged
    std::size_t regionsKept;
  };
  const Case cases[] = {
      {R"({"hitBoxDictionary": {"Common": 1, "Head": -3, "Limb": 0.75, "Torso": 1}})",
       "data/hit_boxes.json: hitBoxDictionary.Head: must be >= 0 (got -3); hits there deal no "
       "damage",
       3},
      {R"({"hitBoxDictionary": {"Common": 1, "Head": 3, "Torso": 1}})",
       "data/hit_boxes.json: hitBoxDictionary.Limb: missing; hits there deal no damage", 3},
      {R"({"hitBoxDictionary": {"Common": 1, "Head": "x", "Limb": 1, "Torso": 1}})",
       "data/hit_boxes.json: hitBoxDictionary.Head: must be a number (got \"x\"); hits there "
       "deal no damage",
       3},
      {R"({"hitBoxes": {}})", "data/hit_boxes.json: hitBoxes: unknown key", 0},
      {"[1, 2]", "data/hit_boxes.json: must be an object (got [1,2])", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::LogCapture log;
    const game::HitBoxTableResult table = game::HitBoxTable::Parse(c.text);
    EXPECT_FALSE(table.IsValid());
    EXPECT_EQ(table.hitBoxDictionary.size(), c.regionsKept);
    // Stops this test when nothing was logged, because front() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().text, c.message);
  }
}

// No tick is needed: Instance() already answers right after Instantiate. The parameters are empty,
// so the four multipliers don't come from the level's data.
TEST(BattleCommandManagerPrefab, TheLevelPrefabBuildsARefereeWithTheShippedMultipliers) {
  engine::Engine engine;
  engine::PrefabRegistry prefabs;
  BattleCommandManager::Register(prefabs);
  engine::GameObject* root = prefabs.Instantiate(BattleCommandManager::kPrefab, {});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(BattleCommandManager::Instance(), root->GetComponent<BattleCommandManager>());
  EXPECT_EQ(BattleCommandManager::Instance()->hitBoxDictionary.size(), 4u);
}

}  // namespace
