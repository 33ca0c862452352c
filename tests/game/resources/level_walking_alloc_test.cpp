// The raid loop on the real level with a crowd of patrols walking across it must not touch the
// heap once it has settled: a steady-state allocation is a stutter on a phone.
#include <array>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/item_manager.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/resource_load_manager.h"
#include "support/alloc_counter.h"
#include "support/level_routes.h"

namespace {

using engine::GameObject;
using engine::NavMeshAgent;
using game::GlobalMessageHub;

// Sets up the item, resource and pool managers on the game's own data files, with a NavWorld
// beside the engine. The pool data is loaded after the catalogue because its entries are checked
// against it.
class LoadedLevelCrowd : public testing::Test {
 protected:
  LoadedLevelCrowd() {
    // Files written during the run go to a temporary folder instead of the user's own. The
    // destructor sets an empty override, so later tests do not inherit this path.
    engine::DataFolder::SetOverride(std::filesystem::path(testing::TempDir()) /
                                    "exfil_level_walking");
    game::GameLayers::Define();
    const std::filesystem::path data = engine::AssetCatalog::DefaultDataFolder();
    GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    loader = GameObject::Create("ResourceLoadManager")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalog(data));
    auto* pools = GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    // Starts at -1 so that the zero expected below can only come from the loader having written
    // it.
    int errors = -1;
    pools->SetPoolAssetData(game::PoolAssetDataSO::Load(data / "pools.json", "data/pools.json",
                                                        &loader->Catalog(), &errors));
    EXPECT_EQ(errors, 0);
  }
  ~LoadedLevelCrowd() override { engine::DataFolder::SetOverride({}); }

  void RunUntilIdle() {
    // The cap of 600 frames turns a transition that never ends into a failure instead of a hang.
    for (int i = 0; i < 600 && loader->IsTransitionRunning(); ++i) engine.Tick();
    ASSERT_FALSE(loader->IsTransitionRunning());
  }

  engine::Engine engine;
  engine::NavWorld navigation{engine};
  game::ResourceLoadManager* loader = nullptr;
};

TEST_F(LoadedLevelCrowd, ThirtyTwoPatrolsWalkTheLevelWithoutAllocating) {
  GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  RunUntilIdle();
  // Sent only after the menu transition has finished, because the loader ignores a request made
  // while one is running.
  GlobalMessageHub::RequestLoadLevel.Invoke(0);
  RunUntilIdle();
  ASSERT_TRUE(engine.sceneManager().IsLoaded("Level_01"));
  ASSERT_TRUE(navigation.hasNavMesh());
  const std::vector<glm::vec3> places =
      testing_support::LevelRouteWaypoints(*engine.sceneManager().GetSceneByName("Level_01"));
  ASSERT_GE(places.size(), 12u);

  constexpr std::size_t kAgents = 32;
  std::vector<NavMeshAgent*> agents;
  std::array<std::size_t, kAgents> next{};
  for (std::size_t i = 0; i < kAgents; ++i) {
    GameObject* object = GameObject::Create("patrol");
    // Spreads agents that share a waypoint. With 12 places, agents 0, 12 and 24 start at the same
    // point, but their z offsets are 0, 1 and 2.
    const glm::vec3 offset{static_cast<float>(i % 3) - 1.f, 0.f, static_cast<float>(i / 3 % 3)};
    object->transform()->SetPosition(places[i % places.size()] + offset);
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->SetSpeed(i % 2 ? 1.5f : 3.5f);
    ASSERT_TRUE(agent->isOnNavMesh()) << i;
    // Five places ahead of the start; with at least 12 places this is never the agent's own
    // starting point.
    next[i] = (i + 5) % places.size();
    ASSERT_TRUE(agent->SetDestination(places[next[i]]));
    agents.push_back(agent);
  }
  // Each patrol takes its next point within 2 m, as the level's routes do.
  int retargets = 0;
  auto tick = [&] {
    for (std::size_t i = 0; i < kAgents; ++i) {
      if (agents[i]->remainingDistance() < 2.f) {
        next[i] = (next[i] + 1) % places.size();
        agents[i]->SetDestination(places[next[i]]);
        ++retargets;
      }
    }
    engine.Tick();
  };
  // The warm-up runs the same lambda as the measured loop, so buffers that grow on first use can
  // reach their size before counting starts.
  for (int i = 0; i < 120; ++i) tick();

  retargets = 0;
  int walking = 0;
  // Counting starts here, after the agents and vectors exist. Whatever the loop below does counts
  // too, so it must not allocate on its own account.
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 600; ++i) {
    tick();
    // Adds one per agent and frame above 0.5 m/s. The full score is 600 * 32 = 19200 and the check
    // below asks for more than 14400, which leaves room for agents that are turning or starting.
    for (const NavMeshAgent* agent : agents) walking += glm::length(agent->velocity()) > 0.5f;
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_GT(walking, 600 * static_cast<int>(kAgents) * 3 / 4) << "the crowd keeps walking";
  EXPECT_GT(retargets, 0) << "some patrols reached a point and took the next";
}

}  // namespace
