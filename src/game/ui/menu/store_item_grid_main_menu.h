#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class Image;
class JsonValue;
class Text;
}  // namespace engine

namespace game {

class ItemDataSO;

/// One row of the store: an item kind with its price, or the revive credit. Its buy button
/// opens the quantity dialog with what both fits the warehouse and the coins pay for.
class StoreItemGrid_MainMenu final : public engine::Component {
 public:
  static constexpr std::string_view kPrefabName = "UI_StoreGrid";
  static constexpr float kHeight = 130.f;          // interface units
  static constexpr int kReviveCreditPrice = 1000;  // coins per credit
  static constexpr int kMaxReviveCreditsAtOnce = 10;

  engine::Handle<engine::Text> nameText;
  engine::Handle<engine::Text> descriptionText;
  engine::Handle<engine::Text> coinText;
  engine::Handle<engine::Image> itemIcon;
  std::string_view reviveIcon = "1";                 // sprite of the revive credit
  const ItemDataSO* curRepresentItemData = nullptr;  // borrowed from the item registry
  bool asReviveCreditFlag = false;

  void Init(const ItemDataSO& itemData);
  void InitAsReviveCredit();
  void OnBuyButtonPressed();

  /// The row prefab: icon, name, description, price and a buy button.
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);
};

}  // namespace game
