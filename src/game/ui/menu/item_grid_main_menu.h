#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/item_instance.h"
#include "game/items/item_types.h"

namespace engine {
class Button;
class GameObject;
class Image;
class JsonValue;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PoolableObject;

/// One cell of a storage list: the item's icon and its count. A tap raises
/// `OnItemGridClicked`; the list of the same storage opens the action pop-up for it. Cells are
/// pooled and refilled, never destroyed by the lists.
class ItemGrid_MainMenu final : public engine::Component {
 public:
  static constexpr std::string_view kPrefabName = "UI_ItemGrid";
  static constexpr float kSide = 150.f;  // interface units

  engine::Handle<PoolableObject> poComp;
  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::Image> gridIcon;
  engine::Handle<engine::Text> itemCountText;
  InventoryTypeE representInventoryType = InventoryTypeE::Backpack;
  // A copy of the stock shown: the storage's own instance may be gone by the time the cell is
  // tapped (a transfer that empties it replaces the storage's entries).
  std::optional<ItemInstance> curRepresentItemIns;

  /// Shows `instance` of storage `type`.
  void InitGrid(InventoryTypeE type, const ItemInstance& instance);
  void OnGridClicked();

  /// The cell prefab: a square button with an icon and a count, on a pool handle.
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);
};

}  // namespace game
