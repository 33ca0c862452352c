#include "game/items/item_instance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

int ItemInstance::StackCount() const {
  if (itemCount <= 0 || itemData->maxStackCount <= 0) return 0;
  // Rounded up in 32-bit floating point, as the backpack screen has always counted its stacks.
  return static_cast<int>(
      std::ceil(static_cast<float>(itemCount) / static_cast<float>(itemData->maxStackCount)));
}

int ItemInstance::LastStackItemCount() const {
  if (itemCount <= 0 || itemData->maxStackCount <= 0) return 0;
  const int rest = itemCount % itemData->maxStackCount;
  return rest == 0 ? itemData->maxStackCount : rest;
}

int ItemInstance::TakeOutItem(int requestCount) {
  if (requestCount < 1) return 0;
  const int taken = std::max(0, std::min(itemCount, requestCount));
  itemCount -= taken;
  return taken;
}

void ItemInstance::PutInItem(int count) {
  if (count < 1) return;
  // Saturates rather than wrapping into a negative stock.
  itemCount = static_cast<int>(std::min<long long>(static_cast<long long>(itemCount) + count,
                                                   std::numeric_limits<int>::max()));
}

}  // namespace game
