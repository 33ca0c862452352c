#include <memory>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "fuzz_support.h"
#include "game/raid/raid_scene.h"
#include "game/resources/game_layers.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/menu/main_menu_scene.h"

namespace {

// The engine and the game's prefabs as a raid has them, made once for the whole run.
struct World {
  engine::Engine engine;
  game::ResourceLoadManager* loader = nullptr;

  World() {
    game::GameLayers::Define();
    loader = engine::GameObject::Create("ResourceLoadManager")
                 ->AddComponent<game::ResourceLoadManager>();
    fuzz::Require(loader->LoadCatalog(fuzz::GameData()), "the shipped catalogue loads");
    game::MainMenuScene::Register(loader->Catalog().prefabs());
    fuzz::Require(game::RaidScene::Register(loader->Catalog().prefabs(), fuzz::GameData()),
                  "the raid's prefabs register");
  }
  const engine::PrefabRegistry& prefabs() { return loader->Catalog().prefabs(); }
};

}  // namespace

// Scene and level files: whatever objects they list are built under a parent of their own and
// torn down with it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  static World* world = new World();
  auto document = std::make_shared<engine::JsonDocument>();
  if (!document->Parse(fuzz::Text(data, size), "data/levels/fuzz.json")) return 0;
  engine::GameObject* parent = engine::GameObject::Create("FuzzLevel");
  engine::SceneFile::Instantiate(document, world->prefabs(), parent->transform());
  engine::GameObject::Destroy(parent);
  world->engine.Tick();
  return 0;
}
