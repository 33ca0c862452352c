/*
 * Parses each input as a pool list and looks up the GUID of each kept entry in the catalogue it
 * was parsed against. The catalogue is the same for all inputs; only the pool text varies.
 */
#include <memory>

#include "engine/assets/asset_catalog.h"
#include "fuzz_support.h"
#include "game/resources/game_asset_kinds.h"
#include "game/resources/placeholder_prefabs.h"
#include "game/resources/pool_manager.h"

namespace {
const engine::AssetCatalog& ShippedCatalog() {
  // Built on the first call and then shared, so later inputs skip the load. Kinds and prefabs are
  // registered before the file is loaded.
  static const std::unique_ptr<engine::AssetCatalog> catalog = [] {
    auto made = std::make_unique<engine::AssetCatalog>();
    game::GameAssetKinds::Register(*made);
    game::GamePrefabs::Register(made->prefabs());
    fuzz::Require(made->Load(fuzz::GameData() / "assets.json", "data/assets.json"),
                  "the shipped catalogue loads");
    return made;
  }();
  return *catalog;
}
}  // namespace

// pools.json against the shipped catalogue: every kept entry names a catalogue asset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const engine::AssetCatalog& catalog = ShippedCatalog();
  int errors = 0;
  const game::PoolAssetDataSO pools =
      game::PoolAssetDataSO::Parse(fuzz::Text(data, size), "data/pools.json", &catalog, &errors);
  for (const auto& entry : pools.poolAssetList) {
    fuzz::Require(catalog.Find(entry.assetRef.guid) != nullptr, "pool entries name catalogue assets");
  }
  return 0;
}
