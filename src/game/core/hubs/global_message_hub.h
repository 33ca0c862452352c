#pragma once

#include <string_view>
#include <vector>

#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"
#include "game/core/message_info.h"
#include "game/items/item_types.h"
#include "game/save/save_types.h"

namespace game {

/// Scene flow, save data, economy and messages.
///
/// Save records come as borrowed pointers. A query answers the save-data manager's live record
/// (null while that manager is not loaded), so a holder sees later changes. A Sync event's
/// record lives only for the call: the listener copies what it keeps.
struct GlobalMessageHub {
  GlobalMessageHub() = delete;

  static constexpr std::string_view kHubName = "GlobalMessageHub";

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnSceneLoadStart);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnSceneLoadComplete);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(OnSceneLoadProgressing);  // percent

  static inline constinit CustomFunc<const ItemSaveData*> EXFIL_HUB_MEMBER(RequestItemSaveData);
  static inline constinit CustomFunc<const WeaponStorageSaveData*> EXFIL_HUB_MEMBER(
      RequestWeaponSaveData);
  static inline constinit CustomFunc<WeaponNameE, const WeaponInstanceSaveData*> EXFIL_HUB_MEMBER(
      RequestWeaponInsSaveDataByWeaponName);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestSaveBackPackItemData);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestDestroyBackpackItem);
  static inline constinit CustomEvent<const ItemStorageSaveData*> EXFIL_HUB_MEMBER(
      SyncBackPackItemData);
  static inline constinit CustomEvent<const ItemStorageSaveData*> EXFIL_HUB_MEMBER(
      SyncWareHouseItemData);
  // (backpack, warehouse)
  static inline constinit CustomEvent<const ItemStorageSaveData*, const ItemStorageSaveData*>
      EXFIL_HUB_MEMBER(SyncAllItemData);
  static inline constinit CustomEvent<const std::vector<WeaponNameE>&> EXFIL_HUB_MEMBER(
      SyncWeaponGearList);

  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(RequestLoadLevel);  // level index
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestReturn2MainMenu);

  // (target slot, weapon)
  static inline constinit CustomEvent<GearingStatsE, WeaponNameE> EXFIL_HUB_MEMBER(
      RequestChangeWeaponStats);
  static inline constinit CustomFunc<WeaponNameE, bool> EXFIL_HUB_MEMBER(CheckIfWeaponUnlock);

  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(GetPlayerCoinCount);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(OnPlayerGainCoin);
  // unit price -> how many units the coins pay for
  static inline constinit CustomFunc<int, int> EXFIL_HUB_MEMBER(GetMaxBuyCount);
  static inline constinit CustomFunc<int, bool> EXFIL_HUB_MEMBER(CheckIfHaveSoMuchCoin);  // price
  // amount -> whether it was spent
  static inline constinit CustomFunc<int, bool> EXFIL_HUB_MEMBER(RequestConsumeCoin);

  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(GetPlayerReviveCreditCount);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(RequestBuyingReviveCredit);  // count
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      OnPlayerGainReviveCreditCount);  // count
  static inline constinit CustomFunc<bool> EXFIL_HUB_MEMBER(
      RequestConsumeReviveCredit);  // whether one was spent

  // (weapon, price in coins)
  static inline constinit CustomEvent<WeaponNameE, int> EXFIL_HUB_MEMBER(
      RequestUnlockWeaponByCoins);
  static inline constinit CustomEvent<WeaponNameE> EXFIL_HUB_MEMBER(RequestUnlockWeaponByAd);
  // (weapon, price in coins, perk)
  static inline constinit CustomEvent<WeaponNameE, int, PerkType> EXFIL_HUB_MEMBER(
      RequestPerkWeaponByCoins);

  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(RequestCurBackpackLevel);
  static inline constinit CustomFunc<int, BackpackUpgradeInfo> EXFIL_HUB_MEMBER(
      RequestBackpackUpgradeInfo);  // level
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestUpgradeBackpackCapacityByCoins);

  static inline constinit CustomEvent<const MessageInfo&> EXFIL_HUB_MEMBER(ShowTheMessage);
  static inline constinit CustomEvent<const MessageInfo&> EXFIL_HUB_MEMBER(ShowInGameNotify);
  static inline constinit CustomEvent<const MessageInfo&> EXFIL_HUB_MEMBER(ShowCongratulation);

  static inline constinit CustomFunc<const PlayerSettingSaveData*> EXFIL_HUB_MEMBER(
      RequestSettingSaveData);

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnOpenCreditVideoEnd);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(
      OpenOpenCreditPanel);  // show the login button
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerConfirmOpenCredit);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnEnterMainMenu);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnExitMainMenu);

  static inline constinit CustomFunc<bool> EXFIL_HUB_MEMBER(CheckIfPlayerExperienceGame);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerHasExperiencedTheGame);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      ChangeGetAdRewardDay);  // day of the year
};

}  // namespace game
