#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/items/item_instance.h"
#include "game/items/item_types.h"
#include "game/save/save_records.h"

namespace game {

/// Item registry as the storages read it: one definition per kind, borrowed.
using ItemDataRegistry = std::map<ItemNameE, const ItemDataSO*>;

/// A capacity-limited item storage: the backpack or the warehouse. One entry per item kind, kept
/// in the order the kinds were put in; every unit occupies its kind's unitCapacity.
///
/// Nothing here ever makes the contents exceed the capacity, and no request can make a count
/// negative: counts below 1 move nothing and capacity sums are taken in 64 bits.
class ItemStorage {
 public:
  ItemStorage() = default;
  ItemStorage(InventoryTypeE inventoryType, int sumCapacity)
      : inventoryType(inventoryType), sumCapacity(sumCapacity) {}
  /// Type, capacity and entries from a save record, in list order (a later entry for a kind
  /// replaces an earlier one). Counts are taken as stored, 0 included, without a capacity test.
  /// Entries whose kind has no definition, or with a negative count, are dropped with a warning.
  ItemStorage(const ItemStorageSaveData& record, const ItemDataRegistry& registry);

  ItemStorage(const ItemStorage&) = delete;
  ItemStorage& operator=(const ItemStorage&) = delete;
  ItemStorage(ItemStorage&&) = default;
  ItemStorage& operator=(ItemStorage&&) = default;

  InventoryTypeE InventoryType() const { return inventoryType; }
  int SumCapacity() const { return sumCapacity; }
  /// Weight units in use, saturated to the int range.
  int ConsumedCapacity() const;
  /// SumCapacity − ConsumedCapacity, in 64 bits; negative only for a record that was over
  /// capacity when it was loaded.
  long long RestCapacity() const;
  /// A new list of the entries in storage order; the instances stay the storage's own.
  std::vector<const ItemInstance*> ItemInstanceList() const;

  bool CheckIfItemExist(ItemNameE itemName) const { return Find(itemName) != nullptr; }
  /// Puts in up to `itemCount` units, cut to what fits, and returns how many went in. A cut to 0
  /// still leaves an entry for the kind; a request below 1 changes nothing.
  int PutInItem(ItemNameE itemName, const ItemDataSO* itemData, int itemCount);
  /// Takes out up to `itemCount` units and returns how many came out; the entry goes when the
  /// request is at least its count. A request below 1, or for an absent kind, takes none.
  int TakeOutItem(ItemNameE itemName, int itemCount);
  /// The entry's count, 0 when absent.
  int CheckItemCount(ItemNameE itemName) const;
  /// How many units of the item would fit now (never negative).
  int CheckIfCanPutIn(const ItemDataSO* itemData) const;
  /// A new save record of this storage's type, capacity and entries in storage order.
  ItemStorageSaveData GenItemStorageSaveData() const;
  /// Empties the storage; the capacity stays.
  void DestroyAllItem() { itemDict.clear(); }

 private:
  using Entry = std::pair<ItemNameE, std::unique_ptr<ItemInstance>>;

  ItemInstance* Find(ItemNameE itemName) const;

  InventoryTypeE inventoryType = InventoryTypeE::Backpack;
  std::vector<Entry> itemDict;  // at most one per kind, in put-in order
  int sumCapacity = 0;          // weight units
};

}  // namespace game
