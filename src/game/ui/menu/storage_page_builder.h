#pragma once

#include <string>
#include <vector>

#include "game/items/item_types.h"

namespace engine {
class GameObject;
class JsonValue;
class Transform;
}  // namespace engine

namespace game {

class MenuFocusNavigator;
class TabContent_MainMenu;

/// The designer's settings of the storage page, from the menu prefab's parameters.
struct StoragePageSettings {
  std::string itemGridRef;        // pool GUID of a storage cell
  std::string storeGridAssetRef;  // catalogue GUID of a store row
  std::vector<ItemNameE> storeOrderList;

  /// Reads "itemGridRef", "storeGridAssetRef" and "storeOrderList"; problems are reported
  /// with their key, and a bad entry is left out.
  static StoragePageSettings Read(const engine::JsonValue& params);
};

/// The storage page's lists, store and upgrade panel inside the four titled panels the page
/// frame made, and the pop-ups they open over the whole menu.
struct StoragePageBuilder {
  StoragePageBuilder() = delete;

  struct Panels {
    engine::Transform* warehouse;
    engine::Transform* backpack;
    engine::Transform* store;
    engine::Transform* upgrade;
  };

  static void BuildPage(TabContent_MainMenu& page, const Panels& panels,
                        const StoragePageSettings& settings);
  struct Popups {
    engine::GameObject* actionPopup;
    engine::GameObject* quantityDialog;
  };
  /// The action pop-up (over the tap-catching layer) and the quantity dialog, under `canvas`.
  static Popups BuildPopups(engine::Transform& canvas);
  /// Makes both dialogs of `navigator`, closed by Escape or B; after any dialog drawn above them.
  static void AddDialogs(const Popups& popups, MenuFocusNavigator& navigator);
};

}  // namespace game
