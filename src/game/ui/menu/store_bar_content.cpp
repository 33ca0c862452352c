/*
 * Fills the store list from one row prefab that is loaded asynchronously. Start asks the catalogue
 * for the prefab, and the load callback then clones it once per ordered item found in the registry
 * and once more for the revive credit. The rows are kept as handles, so one destroyed elsewhere
 * can be skipped. OnDestroy destroys the rows before it releases the asset they were cloned from.
 */
#include "game/ui/menu/store_bar_content.h"

#include "engine/base/guid.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/items/item_manager.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/menu/store_item_grid_main_menu.h"

namespace game {

std::vector<ItemNameE> StoreBarContent::ReadOrderList(const engine::JsonValue& params) {
  std::vector<ItemNameE> order;
  const engine::JsonValue list = params["storeOrderList"];
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const std::string name = list[i].AsString("");
    const std::optional<ItemNameE> item = ParseItemName(name);
    // An unknown name costs only its own entry; the others keep their order, and a name listed
    // twice stays in twice.
    if (!item) {
      list[i].Warning("is not an item name; skipped");
      continue;
    }
    order.push_back(*item);
  }
  return order;
}

void StoreBarContent::Start() {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  const std::optional<engine::Guid> guid = engine::Guid::Parse(storeGridAssetRef);
  if (loader == nullptr || !guid) {
    engine::Log::Warning("StoreBarContent: the store row " + storeGridAssetRef +
                         " cannot be loaded; the store stays empty");
    return;
  }
  // The load can finish after this component is gone, so the callback looks it up through a handle
  // instead of capturing `this`.
  const auto self = engine::Handle<StoreBarContent>::From(this);
  m_StoreGridHandle =
      loader->Catalog().LoadAssetsAsync({*guid}, [self](const engine::LoadedAsset& asset) {
        if (StoreBarContent* store = self.Get()) store->OnStoreGridLoaded(asset);
      });
}

void StoreBarContent::OnStoreGridLoaded(const engine::LoadedAsset& asset) {
  loadedStoreGridGo = asset.gameObject;
  const ItemManager* items = ItemManager::Instance();
  // With no item data nothing is built at all, not even the revive credit row, which needs no
  // registry entry itself.
  if (items == nullptr || items->ItemDataDict().empty() || loadedStoreGridGo.Get() == nullptr) {
    return;
  }
  const ItemDataRegistry& registry = items->ItemDataDict();
  for (ItemNameE name : orderList) {
    const auto found = registry.find(name);
    if (found == registry.end() || found->second == nullptr) continue;
    if (StoreItemGrid_MainMenu* row = AddRow()) row->Init(*found->second);
  }
  if (StoreItemGrid_MainMenu* row = AddRow()) row->InitAsReviveCredit();
}

StoreItemGrid_MainMenu* StoreBarContent::AddRow() {
  const engine::GameObject* original = loadedStoreGridGo.Get();
  engine::RectTransform* content = contentRectT.Get();
  if (original == nullptr || content == nullptr) return nullptr;
  engine::GameObject* copy = engine::PrefabRegistry::Clone(*original, content->transform());
  auto* row = copy != nullptr ? copy->GetComponent<StoreItemGrid_MainMenu>() : nullptr;
  if (row == nullptr) {
    // A clone without the row component would stay under the content without being in
    // storeGridList, so OnDestroy would miss it.
    if (copy != nullptr) engine::GameObject::Destroy(copy);
    return nullptr;
  }
  copy->SetActive(true);
  storeGridList.push_back(engine::Handle<StoreItemGrid_MainMenu>::From(row));
  return row;
}

void StoreBarContent::OnDestroy() {
  for (const engine::Handle<StoreItemGrid_MainMenu>& handle : storeGridList) {
    if (StoreItemGrid_MainMenu* row = handle.Get()) engine::GameObject::Destroy(row->gameObject());
  }
  storeGridList.clear();
  m_StoreGridHandle.Release();
}

}  // namespace game
