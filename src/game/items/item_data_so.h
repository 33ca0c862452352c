#pragma once

#include <string>

#include "game/items/item_types.h"

namespace game {

/// Designer definition of one item kind: ammunition, medical supplies, gun parts, mission
/// objects and guns as items. Shared and read-only once registered; storages, pickables and
/// panels borrow it and never copy its values. Asset references (the pickable object, the
/// icon) are catalogue keys until the catalogue hands out GUIDs for them.
class ItemDataSO {
 public:
  ItemNameE itemName = ItemNameE::AmmoPack_45ACP;
  ItemTypeE itemType = ItemTypeE::Weapon;
  int unitCapacity = 0;   // weight units per unit; the loader refuses values below 1
  int price = 0;          // coins per unit when bought
  int maxStackCount = 0;  // units per on-screen stack; the loader refuses values below 1
  std::string itemAssetReference;
  bool isStackable = false;
  std::string itemDisplayName;
  std::string itemIcon;
  std::string description;
  float itemEffectCoe = 0.f;            // health points for a Medic item
  float itemAnimIdx = 0.f;              // hands' "ItemIdx" float while the item is used
  float itemAffectAnimThreshold = 0.f;  // normalized time of "UseItem" after which it applies

  ItemNameE ItemName() const { return itemName; }
  ItemTypeE ItemType() const { return itemType; }
  int UnitCapacity() const { return unitCapacity; }
  int Price() const { return price; }
  int MaxStackCount() const { return maxStackCount; }
  const std::string& ItemAssetReference() const { return itemAssetReference; }
  /// The GUID string of the pickable asset, as a pickable reports it.
  const std::string& ItemAssetRefGuid() const { return itemAssetReference; }
  bool IsStackable() const { return isStackable; }
  const std::string& ItemDisplayName() const { return itemDisplayName; }
  const std::string& ItemIcon() const { return itemIcon; }
  const std::string& Description() const { return description; }
  float ItemEffectCoe() const { return itemEffectCoe; }
  float ItemAnimIdx() const { return itemAnimIdx; }
  float ItemAffectAnimThreshold() const { return itemAffectAnimThreshold; }

  /// Coins paid per unit sold: half the price, rounded toward zero.
  int SellPrice() const { return price / 2; }
};

}  // namespace game
