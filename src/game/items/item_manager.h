#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/manager_singleton.h"
#include "game/items/definition_loader.h"
#include "game/items/item_storage.h"
#include "game/items/item_types.h"
#include "game/items/weapon_storage.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ItemPickable;

/// Owns the item and gun registries, the backpack, the warehouse and, in a raid, the holster,
/// and performs every item operation the hubs ask for. It keeps no profile of its own: storages
/// are rebuilt from the save-data manager's records, and every change that must survive is sent
/// back to it as a fresh record.
///
/// Counts below 1 move nothing anywhere, and every operation that moves stock takes out of the
/// source exactly what went into the target. An item kind without a definition is logged and
/// left alone rather than served.
class ItemManager final : public ManagerSingleton<ItemManager> {
 public:
  using TransformHandle = engine::Handle<engine::Transform>;

  // Start-up, called directly by the resource loader.

  /// Registers a definition under its name, replacing an earlier one. The definition is
  /// borrowed: its owner keeps it alive while the manager lives.
  void FetchItemData(const ItemDataSO* tItemData);
  void FetchWeaponData(const WeaponDataSO* tWeaponData);
  /// Records the pickable asset GUID of the pickable's item kind when `tItemPickableGo` carries
  /// a pickable component.
  void FetchItemPickable(std::string_view tAssetRefGuid, engine::GameObject* tItemPickableGo);
  /// Rebuilds backpack and warehouse from the save-data manager's item record, if there is one.
  void ReadSavedItemData();
  /// Reads the definitions of a data folder, keeps them, and registers every one. False when
  /// any problem was reported (each one logged); what loaded is registered all the same.
  bool LoadDefinitions(const std::filesystem::path& dataDir);
  /// Where the holster gets its gun models from.
  void SetGunModelSource(ReferenceAssetInstantiator source) { m_GunModelSource = source; }

  /// The pickable asset GUID of an item kind; false and an empty result when none is known.
  bool GetItemGuid(ItemNameE tItemName, std::string& itemGuid) const;
  /// The same, answered on the hub for pickables: null when none is known.
  const std::string* FindItemGuid(ItemNameE tItemName) const;

  const ItemDataRegistry& ItemDataDict() const { return itemDataDict; }
  const WeaponDataRegistry& WeaponDataDict() const { return weaponDataDict; }
  const ItemStorage& BackPack() const { return m_BackPack; }
  const ItemStorage& WareHouse() const { return m_WareHouse; }
  /// The raid holster, or nullptr before the first raid's player spawned.
  const WeaponStorage* WeaponHolster() const { return m_WeaponHolster.get(); }

  // Hub handlers, also callable directly.

  BackpackInfo GenPackInfo() const;
  ItemStorageInfo GenItemStorageInfo(InventoryTypeE type) const;
  PickStateE CheckIfCanPickableItem(const ItemPickable* pickable);
  void PickUpItem(ItemPickable* pickable);
  void PickUpGun(ItemPickable* pickable, TransformHandle equipmentRoot);
  /// Units taken out of the backpack for a use (Medic) or a magazine (Ammo); 0 for other kinds.
  int RequestConsumeItem(ItemNameE itemName, int requestCount);
  int CheckBackPackItemCount(ItemNameE itemName) const;
  void WeaponDataInGameInit(TransformHandle equipmentRoot);
  /// Ignored while the hands are being equipped, unequipped or used for an item.
  void SwapGunByIdx(int idx);
  void DropItem(ItemNameE itemName, int requestCount);
  void DropGun(ItemNameE itemName);
  int CheckIfCanPutInItem(ItemNameE tItemName, InventoryTypeE opInventoryType) const;
  void GearCurWeapon();
  void SellItem(InventoryTypeE tInventoryType, ItemNameE tItemName, int itemCount);
  /// Charges only for the units that fit in the warehouse.
  void BuyItem(ItemNameE tItemName, int itemCount);
  /// Cartridges back into the backpack; what does not fit is lost.
  void FetchReturnAmmo(ItemNameE ammoItemName, int returnCount);
  void CleanAllWeaponOnExit();
  /// Moves min(request, units in the warehouse, units that fit) into the backpack.
  void TransferItem2BackPack(ItemNameE itemName, int requestCount);
  /// Moves min(request, units in the backpack, units that fit) into the warehouse.
  void TransferItem2WareHouse(ItemNameE itemName, int requestCount);
  /// Every registered gun in ascending weapon order, or nullptr with no weapon registry.
  const std::vector<const WeaponDataSO*>* GetAllWeaponDataByEnumOrder();
  const WeaponDataSO* GetWeaponDataByItemName(WeaponNameE weaponName) const;
  void RequestSaveBackPackData();
  void RequestSaveWareHouseData();
  void DestroyBackPackItem() { m_BackPack.DestroyAllItem(); }
  void RegenerateBackpack();
  /// Sends the holster's guns in holster order; nothing without a holster.
  void RequestSaveGearingWeapon();

  void SwapGun();
  /// Puts units into the warehouse without charging, saves and refreshes it.
  void BuySomething2WareHouse(ItemNameE itemName, int requestCount);
  void RequestSaveBothInventoryData();

  // The pickable operations against anything that reads like a pickable (ItemType, ItemName,
  // WeaponData, ItemCount, ItemHasBeenPicked): the hub handlers above forward here.

  template <class Pickable>
  PickStateE CheckIfCanPick(const Pickable& pickable) const;
  template <class Pickable>
  void PickUpItemFrom(Pickable& pickable);
  template <class Pickable>
  void PickUpGunFrom(Pickable& pickable, engine::Transform* equipmentRoot);
  template <class Pickable>
  void RecordPickableGuid(std::string_view tAssetRefGuid, const Pickable& pickable) {
    itemGuidDict[pickable.ItemName()] = std::string(tAssetRefGuid);
  }

 protected:
  void OnInit() override { RegisterEvents(); }
  void OnDestroyIns() override { m_Subscriptions.Clear(); }

 private:
  void RegisterEvents();
  /// The definition, or nullptr with a warning naming the operation.
  const ItemDataSO* RequireItemData(ItemNameE itemName, const char* operation) const;
  /// Moves min(request, units in `from`, units that fit in `to`) and sends both records.
  void MoveStock(ItemStorage& from, ItemStorage& to, ItemNameE itemName, int requestCount,
                 const char* operation);
  void SyncBackPack() const;
  void SyncWareHouse() const;

  ItemStorage m_BackPack{InventoryTypeE::Backpack, 0};
  ItemStorage m_WareHouse{InventoryTypeE::WareHouse, 0};
  std::unique_ptr<WeaponStorage> m_WeaponHolster;
  ItemDataRegistry itemDataDict;
  WeaponDataRegistry weaponDataDict;
  std::map<ItemNameE, std::string> itemGuidDict;

  // Every set ever loaded stays alive: storages and pickables may still borrow a definition
  // that a later load replaced in the registry.
  std::vector<DefinitionSet> m_DefinitionSets;
  std::vector<const WeaponDataSO*> m_AllWeaponData;
  ReferenceAssetInstantiator m_GunModelSource;
  // Last, so its undo runs first should the manager die without its teardown hook.
  HubSubscriptions m_Subscriptions;
};

template <class Pickable>
PickStateE ItemManager::CheckIfCanPick(const Pickable& pickable) const {
  if (pickable.ItemType() == ItemTypeE::Weapon) {
    const WeaponDataSO* weaponData = pickable.WeaponData();
    if (weaponData == nullptr) return PickStateE::SeeNothing;
    if (m_WeaponHolster != nullptr && m_WeaponHolster->CheckIfWeaponRepeating(weaponData)) {
      return PickStateE::WeaponRepeating;
    }
    return PickStateE::WeaponAllGreen;
  }
  // Asked every frame something is in sight, so a missing definition is not logged here; the
  // pick itself reports it.
  auto found = itemDataDict.find(pickable.ItemName());
  if (found == itemDataDict.end() || found->second == nullptr) return PickStateE::SeeNothing;
  return m_BackPack.RestCapacity() < found->second->unitCapacity ? PickStateE::ItemOverWeight
                                                                 : PickStateE::ItemAllGreen;
}

template <class Pickable>
void ItemManager::PickUpItemFrom(Pickable& pickable) {
  auto found = itemDataDict.find(pickable.ItemName());
  if (found == itemDataDict.end() || found->second == nullptr) {
    engine::Log::Warning("ItemDataNotInRegistry");
    return;
  }
  const int taken = m_BackPack.PutInItem(pickable.ItemName(), found->second, pickable.ItemCount());
  pickable.ItemHasBeenPicked(taken);
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
}

template <class Pickable>
void ItemManager::PickUpGunFrom(Pickable& pickable, engine::Transform* equipmentRoot) {
  const WeaponDataSO* weaponData = pickable.WeaponData();
  if (weaponData == nullptr || m_WeaponHolster == nullptr) return;
  bool picked = false;
  const WeaponDataSO* givenUp = m_WeaponHolster->PickGun(weaponData, equipmentRoot, &picked);
  if (!picked) return;
  pickable.ItemHasBeenPicked(1);
  if (givenUp != nullptr) DropGun(givenUp->weaponItemItemName);
}

}  // namespace game
