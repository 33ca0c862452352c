/*
 * Keeps a count for each item kind under a weight limit and converts the whole to and from save
 * records. Entries sit in a vector searched linearly, so put-in order carries through to lists and
 * saves. A put is cut by CheckIfCanPutIn, which works from RestCapacity; that re-adds the entries
 * on each call, so no running total has to be kept in step. Loading skips this check.
 */
#include "game/items/item_storage.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "game/items/definition_loader.h"

namespace game {

ItemStorage::ItemStorage(const ItemStorageSaveData& record, const ItemDataRegistry& registry)
    : inventoryType(record.inventoryType), sumCapacity(record.capacity) {
  for (const ItemInsSaveData& saved : record.ItemInsSaveDataList) {
    auto found = registry.find(saved.itemName);
    if (found == registry.end() || found->second == nullptr) {
      engine::Log::Warningf("ItemStorage: %s has no definition; entry dropped",
                            ItemNameText(saved.itemName).data());
      continue;
    }
    if (saved.itemCount < 0) {
      engine::Log::Warningf("ItemStorage: %s has a negative count (%d); entry dropped",
                            ItemNameText(saved.itemName).data(), saved.itemCount);
      continue;
    }
    auto instance = std::make_unique<ItemInstance>(saved.itemCount, found->second);
    auto existing = std::find_if(itemDict.begin(), itemDict.end(),
                                 [&](const Entry& entry) { return entry.first == saved.itemName; });
    if (existing != itemDict.end()) {
      // Replacing in place keeps the kind at the position of its first entry in the record.
      existing->second = std::move(instance);
    } else {
      itemDict.emplace_back(saved.itemName, std::move(instance));
    }
  }
}

int ItemStorage::ConsumedCapacity() const {
  long long sum = 0;
  for (const Entry& entry : itemDict) sum += entry.second->ConsumedCapacity();
  // Clamped before the cast, since a sum beyond int would otherwise change value in the narrowing.
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long ItemStorage::RestCapacity() const {
  long long consumed = 0;
  for (const Entry& entry : itemDict) consumed += entry.second->ConsumedCapacity();
  return static_cast<long long>(sumCapacity) - consumed;
}

std::vector<const ItemInstance*> ItemStorage::ItemInstanceList() const {
  std::vector<const ItemInstance*> list;
  list.reserve(itemDict.size());
  // The pointers survive growth of itemDict, which moves the owning unique_ptrs and not the
  // instances, but not removal of their entry.
  for (const Entry& entry : itemDict) list.push_back(entry.second.get());
  return list;
}

ItemInstance* ItemStorage::Find(ItemNameE itemName) const {
  for (const Entry& entry : itemDict) {
    if (entry.first == itemName) return entry.second.get();
  }
  return nullptr;
}

int ItemStorage::PutInItem(ItemNameE itemName, const ItemDataSO* itemData, int itemCount) {
  if (itemCount < 1 || itemData == nullptr) return 0;
  const int allowed = std::min(itemCount, CheckIfCanPutIn(itemData));
  // An entry already present keeps the definition it was created with; itemData then only decides
  // how much fits.
  if (ItemInstance* instance = Find(itemName)) {
    instance->PutInItem(allowed);
  } else {
    itemDict.emplace_back(itemName, std::make_unique<ItemInstance>(allowed, itemData));
  }
  return allowed;
}

int ItemStorage::TakeOutItem(ItemNameE itemName, int itemCount) {
  if (itemCount < 1) return 0;
  auto entry = std::find_if(itemDict.begin(), itemDict.end(),
                            [&](const Entry& e) { return e.first == itemName; });
  if (entry == itemDict.end()) return 0;
  // Read before the take, because the erase test below needs the count from before it. With 5
  // held, a request for 5 or 8 erases the entry.
  const int held = entry->second->ItemCount();
  const int taken = entry->second->TakeOutItem(itemCount);
  if (itemCount >= held) itemDict.erase(entry);
  return taken;
}

int ItemStorage::CheckItemCount(ItemNameE itemName) const {
  const ItemInstance* instance = Find(itemName);
  return instance != nullptr ? instance->ItemCount() : 0;
}

int ItemStorage::CheckIfCanPutIn(const ItemDataSO* itemData) const {
  // Also keeps the division below from a zero divisor.
  if (itemData == nullptr || itemData->unitCapacity < 1) return 0;
  const long long rest = RestCapacity();
  // Covers an overfull storage too: rest -7 with unit 3 would otherwise divide to -2. Rest 10 with
  // unit 3 gives 3.
  if (rest < itemData->unitCapacity) return 0;
  return static_cast<int>(
      std::min<long long>(rest / itemData->unitCapacity, std::numeric_limits<int>::max()));
}

ItemStorageSaveData ItemStorage::GenItemStorageSaveData() const {
  ItemStorageSaveData record(inventoryType, sumCapacity);
  record.UpdateData(itemDict);
  return record;
}

}  // namespace game
