/*
 * Spawns entities at set heights in a ticking engine to check which of them a KillVolume kills and
 * how many deaths are announced, then builds the volume from JSON parameters to check which
 * heights are accepted. The first test counts deaths through a listener that the fixture puts on a
 * static hub event. The second has no fixture and judges a refusal by a null object together with
 * a log line that names the file and key.
 */
#include "game/resources/kill_volume.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/entities/entity.h"
#include "support/log_capture.h"

namespace {

using game::Entity;
using game::IngameMessageHub;
using game::KillVolume;

// Global because the listener is a lambda without captures. The constructor zeroes it, so one
// test's count does not leak into the next.
int g_Deaths = 0;

class KillVolumeTest : public testing::Test {
 protected:
  KillVolumeTest() {
    g_Deaths = 0;
    IngameMessageHub::SomeoneInBadShit.AddListener(
        [](engine::Handle<engine::GameObject>) { ++g_Deaths; });
  }
  // The hub event is static and outlives the fixture, so a listener left on it would go on
  // counting in later tests.
  ~KillVolumeTest() override { IngameMessageHub::SomeoneInBadShit.Clear(); }

  Entity* Spawn(float y) {
    engine::GameObject* object = engine::GameObject::Create("entity");
    // The object stays inactive until maximum health and position are set, so the entity first
    // becomes active with both in place.
    object->SetActive(false);
    auto* entity = object->AddComponent<Entity>();
    entity->maxHealth = 100.f;
    object->transform()->SetPosition({60.f, y, 60.f});
    object->SetActive(true);
    return entity;
  }

  engine::Engine engine;
};

TEST_F(KillVolumeTest, AnEntityBelowTheKillHeightDiesOnceThroughItsOwnDeath) {
  engine::GameObject::Create("KillVolume")->AddComponent<KillVolume>()->killHeight = -10.f;
  Entity* onFloor = Spawn(0.f);
  Entity* justAbove = Spawn(-9.9f);
  Entity* fallen = Spawn(-10.5f);
  // Several frames, because the fallen entity stays below the height through all of them: a death
  // raised per frame would push the count to 5.
  for (int i = 0; i < 5; ++i) engine.Tick();

  EXPECT_FALSE(onFloor->IsDead());
  EXPECT_FLOAT_EQ(justAbove->Health().Val(), 100.f);
  EXPECT_TRUE(fallen->IsDead());
  EXPECT_FLOAT_EQ(fallen->Health().Val(), 0.f);
  EXPECT_EQ(g_Deaths, 1) << "a body that keeps falling dies once";

  // One that falls out later, after another has left the raid, is still watched.
  engine::GameObject::Destroy(fallen->gameObject());
  // Destruction takes effect at the end of a frame, so this tick completes the removal before the
  // next entity is moved down.
  engine.Tick();
  justAbove->transform()->SetPosition({60.f, -400.f, 60.f});
  engine.Tick();
  EXPECT_TRUE(justAbove->IsDead());
  EXPECT_EQ(g_Deaths, 2);
}

TEST(KillVolumePrefab, TheHeightComesFromTheLevelAndBadOnesAreRefused) {
  struct Case {
    const char* params;
    bool built;
    float height;
  };
  // Only the negative number is accepted; a missing, positive, zero or non-numeric height must
  // build nothing.
  const Case cases[] = {
      {R"({"killHeight": -25})", true, -25.f},  {R"({})", false, 0.f},
      {R"({"killHeight": 2})", false, 0.f},     {R"({"killHeight": 0})", false, 0.f},
      {R"({"killHeight": "low"})", false, 0.f},
  };
  engine::Engine engine;
  engine::PrefabRegistry prefabs;
  KillVolume::Register(prefabs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    testing_support::LogCapture log;
    auto document = std::make_shared<engine::JsonDocument>();
    ASSERT_TRUE(document->Parse(c.params, "level.json"));
    engine::GameObject* built =
        prefabs.Instantiate(KillVolume::kPrefab, {document, document->Root()});
    ASSERT_EQ(built != nullptr, c.built);
    if (c.built) {
      EXPECT_FLOAT_EQ(built->GetComponent<KillVolume>()->killHeight, c.height);
      continue;
    }
    // One single line must satisfy both conditions: it begins with the file and key, and it says
    // the volume was skipped.
    bool named = false;
    for (const auto& line : log.Lines()) {
      named |= line.text.find("level.json: killHeight") == 0 &&
               line.text.find("kill volume skipped") != std::string::npos;
    }
    EXPECT_TRUE(named);
  }
}

}  // namespace
