#pragma once

namespace game {

class ItemDataSO;

/// One stack the backpack screen shows: the item and the units in it. The definition is
/// borrowed from the item registry, which outlives every screen.
struct ItemStackInfo {
  ItemStackInfo() = default;
  ItemStackInfo(const ItemDataSO* itemData, int representCount)
      : itemData(itemData), representCount(representCount) {}

  const ItemDataSO* itemData = nullptr;
  int representCount = 0;
};

}  // namespace game
