#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"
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

  static constexpr std::string_view kHubName = "ItemOperationMessageHub";

  using TransformHandle = engine::Handle<engine::Transform>;

  static inline constinit CustomFunc<const ItemPickable*, PickStateE> EXFIL_HUB_MEMBER(
      FoundSomethingPickable);
  static inline constinit CustomEvent<ItemPickable*> EXFIL_HUB_MEMBER(PickUpItem);
  // (item, requested count) -> count taken out of the backpack
  static inline constinit CustomFunc<ItemNameE, int, int> EXFIL_HUB_MEMBER(RequestConsumeItem);
  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(DropItem);  // (item, count)
  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(
      RequestReturnAmmo);  // (ammunition, count)
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CleanTheWeaponOnExit);

  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(
      RequestTransferItem2BackPack);  // (item, count)
  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(
      RequestTransferItem2WareHouse);  // (item, count)
  // (source storage, item, count)
  static inline constinit CustomEvent<InventoryTypeE, ItemNameE, int> EXFIL_HUB_MEMBER(
      RequestSellItem);
  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(
      RequestBuyItem);  // (item, count)

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CallRefreshBackpackUI);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CallRefreshWareHouseUI);
  static inline constinit CustomEvent<ItemNameE, int> EXFIL_HUB_MEMBER(
      PlayerGenDropItem);  // (item, count)

  static inline constinit CustomEvent<TransformHandle> EXFIL_HUB_MEMBER(
      InGameWeaponInit);  // the equipment root
  static inline constinit CustomEvent<const WeaponDataSO*, WeaponInstance*> EXFIL_HUB_MEMBER(
      GearUp);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(SwapGunByIdx);  // holster slot index
  // (the gun pickable, the equipment root)
  static inline constinit CustomEvent<ItemPickable*, TransformHandle> EXFIL_HUB_MEMBER(PickUpGun);

  static inline constinit CustomFunc<ItemNameE, int> EXFIL_HUB_MEMBER(CheckBackPackItemCount);
  static inline constinit CustomFunc<BackpackInfo> EXFIL_HUB_MEMBER(RequestBackpackInfo);
  static inline constinit CustomFunc<InventoryTypeE, ItemStorageInfo> EXFIL_HUB_MEMBER(
      RequestItemStorageInfo);
  // (item, target storage) -> how many units fit
  static inline constinit CustomFunc<ItemNameE, InventoryTypeE, int> EXFIL_HUB_MEMBER(
      CheckIfCanPutInItem);
  // The owner's list in ascending weapon order, or null when there is no weapon registry.
  static inline constinit CustomFunc<const std::vector<const WeaponDataSO*>*> EXFIL_HUB_MEMBER(
      RequestAllWeaponData);
  static inline constinit CustomFunc<WeaponNameE, const WeaponDataSO*> EXFIL_HUB_MEMBER(
      RequestWeaponDataByWeaponName);
  // The pool identifier of an item kind's pickable asset, or null before the raid loaded it.
  static inline constinit CustomFunc<ItemNameE, const std::string*> EXFIL_HUB_MEMBER(
      RequestItemGuid);

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestGearCurWeapon);
  static inline constinit CustomEvent<UnequipOperationE> EXFIL_HUB_MEMBER(RequestUnequipOps);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnBackpackCapacityUpgraded);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestSaveWeaponGearStatsIngame);
};

}  // namespace game
