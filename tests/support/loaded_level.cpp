/*
 * Loads a real level in process for tests. The constructor creates the managers, loads the
 * catalogue and pools, then sends two hub messages in turn and ticks the engine through the
 * transition that follows each. The steps build on one another, and a failed catalogue load or
 * raid registration returns early with m_Ok still false. The data folder override and the layers
 * are set outside the object, so the destructor resets both.
 */
#include "support/loaded_level.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/item_manager.h"
#include "game/raid/raid_scene.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/player_save_data_manager.h"
#include "game/ui/menu/main_menu_scene.h"
#include "support/level_routes.h"

namespace testing_support {

namespace {
constexpr int kMaxLoadTicks = 600;  // ten seconds of frames; a transition takes about two
constexpr const char* kLevel = "Level_01";
}  // namespace

LoadedLevel::LoadedLevel(bool withNavigation, bool withRaid) {
  // One folder per process: tests that load the level run side by side.
  engine::DataFolder::SetOverride(std::filesystem::temp_directory_path() /
                                  ("exfil_level_" + std::to_string(::getpid())));
  // Created before the level loads, because the navmesh is baked during that load and m_Ok
  // requires it.
  if (withNavigation) m_Nav = std::make_unique<engine::NavWorld>(m_Engine);
  game::GameLayers::Define();
  const std::filesystem::path data = engine::AssetCatalog::DefaultDataFolder();
  // The player comes with its profile: the first-run kit, and the pistol geared.
  if (withRaid) {
    engine::GameObject::Create("PlayerSaveDataManager")
        ->AddComponent<game::PlayerSaveDataManager>();
  }
  engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
  auto* loader =
      engine::GameObject::Create("ResourceLoadManager")->AddComponent<game::ResourceLoadManager>();
  if (!loader->LoadCatalog(data)) return;
  // The menu scene the transitions pass through lists its canvas by prefab, as the boot has it.
  game::MainMenuScene::Register(loader->Catalog().prefabs());
  if (withRaid && !game::RaidScene::Register(loader->Catalog().prefabs(), data)) return;
  auto* pools = engine::GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
  int errors = 0;
  pools->SetPoolAssetData(game::PoolAssetDataSO::Load(data / "pools.json", "data/pools.json",
                                                      &loader->Catalog(), &errors));
  auto runTransition = [&] {
    // Stops at the first idle check or after 600 ticks. Running out of ticks is not reported here;
    // the final m_Ok check sees the transition still running.
    for (int i = 0; i < kMaxLoadTicks && loader->IsTransitionRunning(); ++i) m_Engine.Tick();
  };
  game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  runTransition();
  game::GlobalMessageHub::RequestLoadLevel.Invoke(0);
  runTransition();
  // Pool asset errors make this false even when the level itself loaded. The navmesh counts only
  // when navigation was asked for.
  m_Ok = errors == 0 && !loader->IsTransitionRunning() && scene() != nullptr &&
         (m_Nav == nullptr || m_Nav->hasNavMesh());
}

LoadedLevel::~LoadedLevel() {
  engine::DataFolder::SetOverride({});
  engine::Layers::ResetToBuiltIns();
}

engine::Scene* LoadedLevel::scene() {
  // Looked up by name on each call, not cached, so the result follows what the scene manager
  // holds.
  return m_Engine.sceneManager().GetSceneByName(kLevel);
}

std::vector<glm::vec3> LoadedLevel::RouteWaypoints() {
  const engine::Scene* level = scene();
  return level != nullptr ? testing_support::LevelRouteWaypoints(*level) : std::vector<glm::vec3>();
}

}  // namespace testing_support
