#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "game/items/definition_loader.h"
#include "game/items/item_storage.h"

namespace {

// Reading and checking every definition: what the first menu load pays once.
void BM_LoadDefinitions(benchmark::State& state) {
  for (auto _ : state) {
    game::DefinitionSet set = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(set.items.data());
  }
}
BENCHMARK(BM_LoadDefinitions)->Unit(benchmark::kMicrosecond);

// Rebuilding a full warehouse from its record and writing the record back: what every menu
// entry and every menu transaction pays.
void BM_StorageRebuildAndRecord(benchmark::State& state) {
  game::DefinitionSet set = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  game::ItemDataRegistry registry;
  for (const auto& item : set.items) registry[item->itemName] = item.get();
  game::ItemStorageSaveData record(game::InventoryTypeE::WareHouse, 4000);
  for (const auto& [name, item] : registry) record.ItemInsSaveDataList.emplace_back(name, 10);
  for (auto _ : state) {
    game::ItemStorage storage(record, registry);
    game::ItemStorageSaveData back = storage.GenItemStorageSaveData();
    benchmark::DoNotOptimize(back.ItemInsSaveDataList.data());
  }
}
BENCHMARK(BM_StorageRebuildAndRecord);

// The in-raid calls: a reserve-count query and a magazine refill from the backpack.
void BM_BackpackCountAndConsume(benchmark::State& state) {
  game::DefinitionSet set = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  const game::ItemDataSO* ammo = set.items.front().get();
  game::ItemStorage pack(game::InventoryTypeE::Backpack, 200);
  for (auto _ : state) {
    pack.PutInItem(ammo->itemName, ammo, 30);
    benchmark::DoNotOptimize(pack.CheckItemCount(ammo->itemName));
    benchmark::DoNotOptimize(pack.TakeOutItem(ammo->itemName, 30));
  }
}
BENCHMARK(BM_BackpackCountAndConsume);

}  // namespace
