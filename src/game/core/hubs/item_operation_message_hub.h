#pragma once

#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/items/item_types.h"
#include "game/player/player_types.h"
#include "game/raid/raid_types.h"

namespace engine {
class Transform;
}

namespace game {

/// Everything that touches items, guns and storages; the item manager answers nearly all of it.
///
/// Definitions, gun instances and pickables travel as borrowed pointers: the owner keeps them,
/// a receiver reads them within the call or until the owner says otherwise.
struct ItemOperationMessageHub {
  ItemOperationMessageHub() = delete;

  using TransformHandle = engine::Handle<engine::Transform>;

  static inline constinit CustomFunc<const ItemPickable*, PickStateE> FoundSomethingPickable;
  static inline constinit CustomEvent<ItemPickable*> PickUpItem;
  // (item, requested count) -> count taken out of the backpack
  static inline constinit CustomFunc<ItemNameE, int, int> RequestConsumeItem;
  static inline constinit CustomEvent<ItemNameE, int> DropItem;           // (item, count)
  static inline constinit CustomEvent<ItemNameE, int> RequestReturnAmmo;  // (ammunition, count)
  static inline constinit CustomEvent<> CleanTheWeaponOnExit;

  static inline constinit CustomEvent<ItemNameE, int>
      RequestTransferItem2BackPack;  // (item, count)
  static inline constinit CustomEvent<ItemNameE, int>
      RequestTransferItem2WareHouse;  // (item, count)
  // (source storage, item, count)
  static inline constinit CustomEvent<InventoryTypeE, ItemNameE, int> RequestSellItem;
  static inline constinit CustomEvent<ItemNameE, int> RequestBuyItem;  // (item, count)

  static inline constinit CustomEvent<> CallRefreshBackpackUI;
  static inline constinit CustomEvent<> CallRefreshWareHouseUI;
  static inline constinit CustomEvent<ItemNameE, int> PlayerGenDropItem;  // (item, count)

  static inline constinit CustomEvent<TransformHandle> InGameWeaponInit;  // the equipment root
  static inline constinit CustomEvent<const WeaponDataSO*, WeaponInstance*> GearUp;
  static inline constinit CustomEvent<int> SwapGunByIdx;  // holster slot index
  // (the gun pickable, the equipment root)
  static inline constinit CustomEvent<ItemPickable*, TransformHandle> PickUpGun;

  static inline constinit CustomFunc<ItemNameE, int> CheckBackPackItemCount;
  static inline constinit CustomFunc<BackpackInfo> RequestBackpackInfo;
  static inline constinit CustomFunc<InventoryTypeE, ItemStorageInfo> RequestItemStorageInfo;
  // (item, target storage) -> how many units fit
  static inline constinit CustomFunc<ItemNameE, InventoryTypeE, int> CheckIfCanPutInItem;
  // The owner's list in ascending weapon order, or null when there is no weapon registry.
  static inline constinit CustomFunc<const std::vector<const WeaponDataSO*>*> RequestAllWeaponData;
  static inline constinit CustomFunc<WeaponNameE, const WeaponDataSO*>
      RequestWeaponDataByWeaponName;
  // The pool identifier of an item kind's pickable asset, or null before the raid loaded it.
  static inline constinit CustomFunc<ItemNameE, const std::string*> RequestItemGuid;

  static inline constinit CustomEvent<> RequestGearCurWeapon;
  static inline constinit CustomEvent<UnequipOperationE> RequestUnequipOps;
  static inline constinit CustomEvent<> OnBackpackCapacityUpgraded;
  static inline constinit CustomEvent<> RequestSaveWeaponGearStatsIngame;
};

}  // namespace game
