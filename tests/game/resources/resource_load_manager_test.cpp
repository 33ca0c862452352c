/*
 * Drives the game's scene transitions on its real data files and checks the events they raise, the
 * waits between them, the asset groups and pools that come and go with each scene, and the content
 * of the loaded level. Tests invoke static hub events as the game would, then tick the engine
 * until the loader is idle. Screen records the loading events meanwhile. The level is reached
 * through the menu, and a request made during a running transition is dropped, so each one must
 * finish before the next is sent. The last fixture adds a NavWorld to test walking routes.
 */
#include "game/resources/resource_load_manager.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/video_clip.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/item_manager.h"
#include "game/raid/item_pickable.h"
#include "game/resources/game_layers.h"
#include "game/resources/level_nav_mesh.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using game::GlobalMessageHub;
using game::ResourceLoadManager;
using testing_support::LogCapture;

// The loading screen's view of a transition: every event with the game time it came at.
struct Screen {
  // Static because the hub calls plain functions that carry no state. The two vectors run in
  // parallel: times[i] is the game time at which events[i] arrived, so they must be filled and
  // cleared together.
  static inline std::vector<std::string> events;
  static inline std::vector<float> times;

  static void Add(std::string event) {
    events.push_back(std::move(event));
    times.push_back(engine::Time::time());
  }
  static void Start() { Add("start"); }
  static void Progress(int percent) { Add(std::to_string(percent)); }
  static void Complete() { Add("complete"); }
  static void EnterMenu() { Add("enter"); }

  // Tests call this again between transitions to clear the record, without calling Stop first. The
  // sequences they expect hold each event once, so they rely on a repeated AddListener of the same
  // function not doubling its calls.
  static void Listen() {
    events.clear();
    times.clear();
    GlobalMessageHub::OnSceneLoadStart.AddListener(Start);
    GlobalMessageHub::OnSceneLoadProgressing.AddListener(Progress);
    GlobalMessageHub::OnSceneLoadComplete.AddListener(Complete);
    GlobalMessageHub::OnEnterMainMenu.AddListener(EnterMenu);
  }
  // Must undo each registration in Listen: the hub events are static, and listeners left behind
  // would keep recording in later tests.
  static void Stop() {
    GlobalMessageHub::OnSceneLoadStart.RemoveListener(Start);
    GlobalMessageHub::OnSceneLoadProgressing.RemoveListener(Progress);
    GlobalMessageHub::OnSceneLoadComplete.RemoveListener(Complete);
    GlobalMessageHub::OnEnterMainMenu.RemoveListener(EnterMenu);
  }
  /// Game seconds between the first `from` and the first `to` event after it.
  static float Gap(const std::string& from, const std::string& to) {
    // Events are matched by their text, so percentages are passed as strings such as "50". If no
    // pair is found the result is -1, which fails the lower-bound checks made on it.
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i] != from) continue;
      for (std::size_t j = i + 1; j < events.size(); ++j) {
        if (events[j] == to) return times[j] - times[i];
      }
    }
    return -1.f;
  }
};

// The game's own catalogue, level and pools, with the managers of the boot scene.
class Transitions : public testing::Test {
 protected:
  // Sets up the layers and the managers but loads no scene; a test begins with the transition to
  // the menu. The catalogue is loaded before the pool data, whose entries are checked against it.
  Transitions() {
    game::GameLayers::Define();
    Screen::Listen();
    const std::filesystem::path data = engine::AssetCatalog::DefaultDataFolder();
    GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    loader = GameObject::Create("ResourceLoadManager")->AddComponent<ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalog(data));
    pools = GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    int errors = -1;
    pools->SetPoolAssetData(game::PoolAssetDataSO::Load(data / "pools.json", "data/pools.json",
                                                        &loader->Catalog(), &errors));
    EXPECT_EQ(errors, 0);
  }
  ~Transitions() override { Screen::Stop(); }

  // Steps whole frames while a transition runs. The limit of 600 makes a stuck transition fail
  // instead of looping forever.
  void RunUntilIdle() {
    for (int i = 0; i < 600 && loader->IsTransitionRunning(); ++i) engine.Tick();
    ASSERT_FALSE(loader->IsTransitionRunning());
  }

  // Joins the record with single spaces, so that one string comparison checks the order and the
  // absence of extra events together.
  std::string Events() const {
    std::string out;
    for (const std::string& event : Screen::events) out += (out.empty() ? "" : " ") + event;
    return out;
  }

  // The name must exist in the catalogue, because the lookup result is dereferenced without a
  // check.
  std::string Guid(std::string_view name) const {
    return loader->Catalog().FindByName(name)->guid.ToString(false);
  }

  engine::Engine engine;
  // Bound to the engine declared just above; member order matters, since the engine has to be
  // constructed first.
  engine::SceneManager& scenes = engine.sceneManager();
  ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
};

TEST_F(Transitions, TheThreeTransitionsRaiseTheirEventsInOrderWithTheirWaits) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  EXPECT_EQ(Events(), "start 10 30 50 complete enter");
  // The small tolerance absorbs float rounding when frame times are summed. Only a lower bound is
  // checked, because loading and whole frames can lengthen a wait.
  EXPECT_GE(Screen::Gap("50", "complete"), 0.5f - 1e-4f);
  EXPECT_TRUE(scenes.IsLoaded("MainMenu"));
  EXPECT_EQ(scenes.GetActiveScene().name(), "MainMenu");

  Screen::Listen();
  GlobalMessageHub::RequestLoadLevel.Invoke(5);  // any index loads the one level
  RunUntilIdle();
  EXPECT_EQ(Events(), "start 10 30 70 90 complete");
  EXPECT_GE(Screen::Gap("30", "70"), 0.4f - 1e-4f);  // 0.3 s, the load, then 0.1 s
  EXPECT_GE(Screen::Gap("70", "90"), 0.3f - 1e-4f);
  EXPECT_GE(Screen::Gap("90", "complete"), 0.3f - 1e-4f);
  EXPECT_FALSE(scenes.IsLoaded("MainMenu"));
  EXPECT_TRUE(scenes.IsLoaded("Level_01"));
  EXPECT_EQ(scenes.GetActiveScene().name(), "Level_01");

  Screen::Listen();
  GlobalMessageHub::RequestReturn2MainMenu.Invoke();
  RunUntilIdle();
  // The way back skips the 10 step and, like the first transition, ends with the menu entry event
  // after completion.
  EXPECT_EQ(Events(), "start 30 50 70 90 complete enter");
  EXPECT_GE(Screen::Gap("90", "complete"), 0.5f - 1e-4f);
  EXPECT_FALSE(scenes.IsLoaded("Level_01"));
  EXPECT_TRUE(scenes.IsLoaded("MainMenu"));
}

TEST_F(Transitions, GroupsAndPoolsFollowTheSceneTheyServe) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  const std::string sfx = Guid("SfxUnit");
  const std::string menuGrid = Guid("UI_ItemGrid");
  const std::string pickable = Guid("Pickable_AmmoPack_45ACP");
  EXPECT_EQ(pools->FindPool(sfx)->IdleCount(), 24);
  EXPECT_EQ(pools->FindPool(menuGrid)->IdleCount(), 24);
  EXPECT_EQ(game::ItemManager::Instance()->ItemDataDict().size(), 12u);
  EXPECT_EQ(game::ItemManager::Instance()->WeaponDataDict().size(), 5u);

  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();
  // Entering the level destroys the menu's pools and builds the level's own, while the sound pool
  // is left alone.
  EXPECT_EQ(pools->FindPool(menuGrid), nullptr);
  EXPECT_EQ(pools->FindPool(pickable)->IdleCount(), 3);
  EXPECT_EQ(pools->FindPool(Guid("Gun_AKM")), nullptr);  // guns get no pool
  // The gun is loaded even though it has no pool, so its template can still be fetched directly.
  EXPECT_NE(loader->GetReferenceAsset(Guid("Gun_AKM")), nullptr);
  std::string recorded;
  EXPECT_TRUE(game::ItemManager::Instance()->GetItemGuid(game::ItemNameE::Weapon_MP5, recorded));
  // The id recorded for a weapon is that of its pickable prefab, not of the gun itself.
  EXPECT_EQ(recorded, Guid("Pickable_Weapon_MP5"));

  GlobalMessageHub::RequestReturn2MainMenu.Invoke();
  RunUntilIdle();
  EXPECT_EQ(pools->FindPool(pickable), nullptr);
  EXPECT_EQ(pools->FindPool(menuGrid)->IdleCount(), 24);
  EXPECT_EQ(pools->FindPool(sfx)->IdleCount(), 24);  // sound units live for the whole run
  // Capturing starts only here, so the single warning counted below comes from this lookup and not
  // from the transitions before it.
  LogCapture log;
  EXPECT_EQ(loader->GetReferenceAsset(Guid("Gun_AKM")), nullptr);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "LoadManager:" + Guid("Gun_AKM") + " not in Registry"),
      1);
}

TEST_F(Transitions, ARequestDuringATransitionIsIgnoredWithALogLine) {
  LogCapture log;
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  // Lets the first transition get under way, so both requests below arrive in the middle of it.
  engine.Tick();
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  // The pattern names the level request only. The repeated menu request is covered by the two
  // checks below: a second run would add events to the sequence or build the sound pool again.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "LoadManager: a scene transition is running; FromMenu2Level ignored"),
            1);
  EXPECT_EQ(Events(), "start 10 30 50 complete enter");
  EXPECT_EQ(pools->FindPool(Guid("SfxUnit"))->IdleCount(), 24);  // pools were built once
  EXPECT_FALSE(scenes.IsLoaded("Level_01"));
}

TEST_F(Transitions, AMenuListenerMayStartTheRaidFromTheMenuEntry) {
  // Static so that the lambda needs no capture, and reset on the next line because a static keeps
  // its value if the test is repeated in one process.
  static bool requested = false;
  requested = false;
  auto enterRaid = [] {
    // The menu entry event may come again, and the raid should be requested only once.
    if (requested) return;
    requested = true;
    GlobalMessageHub::RequestLoadLevel.Invoke(0);
  };
  GlobalMessageHub::OnEnterMainMenu.AddListener(enterRaid);
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  // One wait covers both transitions. The listener's request is accepted from inside the menu
  // entry event, and the loader is busy with the raid before this loop can see it idle.
  RunUntilIdle();
  GlobalMessageHub::OnEnterMainMenu.RemoveListener(enterRaid);
  EXPECT_EQ(Events(), "start 10 30 50 complete enter start 10 30 70 90 complete");
  EXPECT_TRUE(scenes.IsLoaded("Level_01"));
}

TEST_F(Transitions, SoundClipsAndTheOpeningVideoLoadFromTheCatalogue) {
  engine::AssetCatalog& catalog = loader->Catalog();
  std::vector<engine::Guid> guids;
  // The order matters below: indices 0 to 2 are read as audio clips and index 3 as the video.
  for (std::string_view name : {"Sfx_Shot_M1911", "Bgm_Menu", "Sfx_Casing_1", "Video_Opening"}) {
    const engine::AssetEntry* entry = catalog.FindByName(name);
    ASSERT_NE(entry, nullptr) << name;
    guids.push_back(entry->guid);
  }
  engine::AssetGroupHandle group = catalog.LoadAssetsAsync(guids);
  for (int i = 0; i < 3 && !group.isDone(); ++i) engine.Tick();
  ASSERT_TRUE(group.succeeded());
  for (std::size_t i = 0; i < 3; ++i) {
    const engine::AudioClip* clip = catalog.GetLoaded(guids[i])->As<engine::AudioClip>();
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.f);
    EXPECT_GT(clip->Peak(), 0.f);
  }
  const engine::VideoClip* video = catalog.GetLoaded(guids[3])->As<engine::VideoClip>();
  ASSERT_NE(video, nullptr);
  EXPECT_GT(video->length(), 0.f);
  // Released last, because the clip and video pointers above come from assets that this group
  // keeps loaded.
  group.Release();
}

TEST_F(Transitions, TheRaidLevelHoldsItsPlannedContent) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();

  std::map<std::string, std::vector<const engine::PrefabInstance*>> byPrefab;
  std::vector<engine::PrefabInstance*> found;
  for (GameObject* root : scenes.GetSceneByName("Level_01")->roots()) {
    // The same vector is passed for each root, so the loop depends on the call appending to it and
    // not replacing its content.
    root->GetComponentsInChildren(found, true);
  }
  for (const engine::PrefabInstance* instance : found) {
    byPrefab[instance->prefabName()].push_back(instance);
  }
  // Indexing the map creates an empty list for a prefab that is absent, so a missing kind shows up
  // as a size of 0 and not as a crash.
  EXPECT_EQ(byPrefab["CrackObj_Mission"].size(), 4u);  // the mission card always shows n/4
  EXPECT_EQ(byPrefab["ExtractionPoint_Mission"].size(), 2u);
  EXPECT_EQ(byPrefab["Mercenary"].size(), 6u);
  EXPECT_EQ(byPrefab["Zombie"].size(), 12u);
  EXPECT_EQ(byPrefab["PlayerSpawn"].size(), 1u);
  EXPECT_EQ(byPrefab["ItemPickable"].size(), 22u);  // 18 loot piles and 4 mission handles

  // Waypoints are taken within 2 m, so a route needs points well apart to move at all.
  ASSERT_EQ(byPrefab["PatrolRoute"].size(), 4u);
  for (const engine::PrefabInstance* route : byPrefab["PatrolRoute"]) {
    const engine::JsonValue points = route->params().value["wayPoints"];
    ASSERT_GE(points.Size(), 2u);
    for (std::size_t i = 0; i < points.Size(); ++i) {
      const glm::vec3 a = engine::SceneFile::ReadVector3(points[i], glm::vec3(0.f));
      // The modulo closes the route: with four points the pairs are 0-1, 1-2, 2-3 and 3-0, so the
      // leg back to the start is measured too.
      const glm::vec3 b =
          engine::SceneFile::ReadVector3(points[(i + 1) % points.Size()], glm::vec3(0.f));
      EXPECT_GT(glm::distance(a, b), 10.f);
    }
  }

  // A drop needs an "Obstacle" floor under it: every loot pile stands on one.
  const std::uint32_t obstacle = engine::Layers::Mask({"Obstacle"});
  int loot = 0;
  for (const engine::PrefabInstance* instance : byPrefab["ItemPickable"]) {
    const auto* pickable = instance->gameObject()->GetComponent<game::ItemPickable>();
    ASSERT_NE(pickable, nullptr);
    // The 22 pickables include the 4 mission handles, which are not loot; skipping them leaves the
    // 18 expected at the end.
    if (pickable->ItemType() == game::ItemTypeE::MissionObj) continue;
    ++loot;
    EXPECT_GT(pickable->ItemCount(), 0);
    const glm::vec3 feet = instance->gameObject()->transform()->position();
    // The ray starts 1 m above the pile's origin and runs 2 m down, so a floor up to 1 m below
    // still counts. Starting above avoids beginning inside the floor.
    EXPECT_TRUE(engine::PhysicsWorld::Current()->Raycast(feet + glm::vec3(0.f, 1.f, 0.f),
                                                         glm::vec3(0.f, -1.f, 0.f), 2.f, obstacle))
        << instance->gameObject()->name();
  }
  EXPECT_EQ(loot, 18);
}

TEST_F(Transitions, AnEmptiedLootPileJoinsThePoolOfItsKind) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();
  GameObject* pile = GameObject::Find("Loot_1_AmmoPack_45ACP");
  ASSERT_NE(pile, nullptr);
  auto* pickable = pile->GetComponent<game::ItemPickable>();
  EXPECT_EQ(pickable->ItemLabelText(), ".45 ACP子弹(60)");

  LogCapture log;
  // Asking for one more than the 60 available is refused as a whole: the count stays at 60, with
  // no partial pick.
  pickable->ItemHasBeenPicked(61);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ItemOverPicked"), 1);
  EXPECT_EQ(pickable->ItemCount(), 60);
  // Taking exactly the rest empties the pile and returns it. It was placed by the level and not
  // handed out by the pool, so the idle count rises from the 3 made in advance to 4.
  pickable->ItemHasBeenPicked(60);
  const game::ObjectPool* pool = pools->FindPool(Guid("Pickable_AmmoPack_45ACP"));
  EXPECT_FALSE(pile->activeSelf());
  EXPECT_EQ(pool->IdleCount(), 4);
  EXPECT_EQ(pile->transform()->parent(), pool->PoolRootObject()->transform());
}

TEST_F(Transitions, TheLoadedLevelTicksWithoutAllocating) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();
  // Ten frames let first-use work finish before the counter exists; after that, 120 frames must
  // not allocate at all.
  for (int i = 0; i < 10; ++i) engine.Tick();
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 120; ++i) engine.Tick();
  EXPECT_EQ(counter.Allocations(), 0u);
}

// Adds navigation and a temporary data folder to the managers of the base fixture. The folder is
// set in the constructor, before a test loads the level, so files written by navigation stay out
// of the user's folder.
class LevelNavigation : public Transitions {
 protected:
  LevelNavigation() {
    engine::DataFolder::SetOverride(std::filesystem::path(testing::TempDir()) /
                                    "exfil_level_navigation");
  }
  ~LevelNavigation() override { engine::DataFolder::SetOverride({}); }

  // Belongs to the derived fixture, so it is constructed after the base's engine that it refers to
  // and destroyed before it.
  engine::NavWorld navigation{engine};
};

TEST_F(LevelNavigation, EveryTargetAndExitCanBeWalkedToFromTheSpawn) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();
  ASSERT_TRUE(navigation.hasNavMesh());
  const auto* baker = GameObject::Find("NavMesh")->GetComponent<game::LevelNavMesh>();
  EXPECT_GT(baker->BoxCount(), 40);

  struct Goal {
    const char* name;
    glm::vec3 position;
  };
  // Beside each terminal's desk, inside its building, and at both exits.
  constexpr Goal kGoals[] = {{"T1", {25.f, 0.f, 88.5f}},  {"T2", {70.f, 0.f, 106.5f}},
                             {"T3", {60.f, 0.f, 53.5f}},  {"T4", {102.f, 0.f, 33.5f}},
                             {"E1", {112.f, 0.f, 112.f}}, {"E2", {112.f, 0.f, 8.f}}};
  // A fixed buffer of the largest corner count, reused for each goal. Only the path's status is
  // checked, so the corners left from one goal do not matter to the next.
  std::array<glm::vec3, engine::NavWorld::kMaxCorners> corners{};
  for (const Goal& goal : kGoals) {
    SCOPED_TRACE(goal.name);
    // Each path starts at the same fixed point near the level's corner, so the goals are tested
    // independently and not as one chained route.
    const engine::NavPathResult path =
        navigation.CalculatePath(glm::vec3(8.f, 0.f, 8.f), goal.position, corners);
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
  }
}

}  // namespace
