#pragma once

#include "game/items/item_data_so.h"
#include "game/items/item_types.h"

namespace game {

/// The stock of one item kind in one storage. The definition is borrowed from the registry.
class ItemInstance {
 public:
  ItemInstance(int itemCount, const ItemDataSO* itemData)
      : itemCount(itemCount), itemData(itemData) {}

  int ItemCount() const { return itemCount; }
  const ItemDataSO* ItemData() const { return itemData; }
  ItemNameE ItemName() const { return itemData->itemName; }

  /// count × unitCapacity in weight units, in 64 bits so a large count cannot wrap.
  long long ConsumedCapacity() const {
    return static_cast<long long>(itemCount) * itemData->unitCapacity;
  }
  /// Stacks the backpack screen shows: count / maxStackCount rounded up (0 for no units).
  int StackCount() const;
  /// Units in the last shown stack: a full stack when the count divides evenly, 0 for none.
  int LastStackItemCount() const;

  /// Removes min(count, request) units and returns that number; a request below 1 takes none.
  int TakeOutItem(int requestCount);
  /// Adds `count` units without a capacity test; a count below 1 adds none.
  void PutInItem(int count);

 private:
  int itemCount;
  const ItemDataSO* itemData;
};

}  // namespace game
