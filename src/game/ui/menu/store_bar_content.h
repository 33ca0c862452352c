#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_catalog.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/item_types.h"

namespace engine {
class GameObject;
class JsonValue;
class RectTransform;
}  // namespace engine

namespace game {

class StoreItemGrid_MainMenu;

/// The store: a row per item kind of `orderList` that the item registry defines, in that
/// order, then the revive credit. The rows are built once the row asset has loaded.
class StoreBarContent final : public engine::Component {
 public:
  std::vector<ItemNameE> orderList;
  engine::Handle<engine::RectTransform> contentRectT;
  std::string storeGridAssetRef;  // catalogue GUID of the row
  engine::Handle<engine::GameObject> loadedStoreGridGo;
  std::vector<engine::Handle<StoreItemGrid_MainMenu>> storeGridList;

  /// Reads "storeOrderList" of `params` (item names); unknown names are reported and skipped.
  static std::vector<ItemNameE> ReadOrderList(const engine::JsonValue& params);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStoreGridLoaded(const engine::LoadedAsset& asset);
  StoreItemGrid_MainMenu* AddRow();

  engine::AssetGroupHandle m_StoreGridHandle;
};

}  // namespace game
