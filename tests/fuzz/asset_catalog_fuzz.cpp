#include "engine/assets/asset_catalog.h"
#include "fuzz_support.h"
#include "game/resources/game_asset_kinds.h"
#include "game/resources/placeholder_prefabs.h"

// The asset catalogue with the game's kinds and prefabs, its sources relative to the shipped
// data: every GUID a label lists must then name an entry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  engine::AssetCatalog catalog;
  game::GameAssetKinds::Register(catalog);
  game::GamePrefabs::Register(catalog.prefabs());
  catalog.Parse(fuzz::Text(data, size), "data/assets.json", fuzz::GameData());
  return 0;
}
