#pragma once

#include <vector>

#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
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

  static inline constinit CustomEvent<> OnSceneLoadStart;
  static inline constinit CustomEvent<> OnSceneLoadComplete;
  static inline constinit CustomEvent<int> OnSceneLoadProgressing;  // percent

  static inline constinit CustomFunc<const ItemSaveData*> RequestItemSaveData;
  static inline constinit CustomFunc<const WeaponStorageSaveData*> RequestWeaponSaveData;
  static inline constinit CustomFunc<WeaponNameE, const WeaponInstanceSaveData*>
      RequestWeaponInsSaveDataByWeaponName;
  static inline constinit CustomEvent<> RequestSaveBackPackItemData;
  static inline constinit CustomEvent<> RequestDestroyBackpackItem;
  static inline constinit CustomEvent<const ItemStorageSaveData*> SyncBackPackItemData;
  static inline constinit CustomEvent<const ItemStorageSaveData*> SyncWareHouseItemData;
  // (backpack, warehouse)
  static inline constinit CustomEvent<const ItemStorageSaveData*, const ItemStorageSaveData*>
      SyncAllItemData;
  static inline constinit CustomEvent<const std::vector<WeaponNameE>&> SyncWeaponGearList;

  static inline constinit CustomEvent<int> RequestLoadLevel;  // level index
  static inline constinit CustomEvent<> RequestReturn2MainMenu;

  // (target slot, weapon)
  static inline constinit CustomEvent<GearingStatsE, WeaponNameE> RequestChangeWeaponStats;
  static inline constinit CustomFunc<WeaponNameE, bool> CheckIfWeaponUnlock;

  static inline constinit CustomFunc<int> GetPlayerCoinCount;
  static inline constinit CustomEvent<int> OnPlayerGainCoin;
  // unit price -> how many units the coins pay for
  static inline constinit CustomFunc<int, int> GetMaxBuyCount;
  static inline constinit CustomFunc<int, bool> CheckIfHaveSoMuchCoin;  // price
  // amount -> whether it was spent
  static inline constinit CustomFunc<int, bool> RequestConsumeCoin;

  static inline constinit CustomFunc<int> GetPlayerReviveCreditCount;
  static inline constinit CustomEvent<int> RequestBuyingReviveCredit;      // count
  static inline constinit CustomEvent<int> OnPlayerGainReviveCreditCount;  // count
  static inline constinit CustomFunc<bool> RequestConsumeReviveCredit;     // whether one was spent

  // (weapon, price in coins)
  static inline constinit CustomEvent<WeaponNameE, int> RequestUnlockWeaponByCoins;
  static inline constinit CustomEvent<WeaponNameE> RequestUnlockWeaponByAd;
  // (weapon, price in coins, perk)
  static inline constinit CustomEvent<WeaponNameE, int, PerkType> RequestPerkWeaponByCoins;

  static inline constinit CustomFunc<int> RequestCurBackpackLevel;
  static inline constinit CustomFunc<int, BackpackUpgradeInfo> RequestBackpackUpgradeInfo;  // level
  static inline constinit CustomEvent<> RequestUpgradeBackpackCapacityByCoins;

  static inline constinit CustomEvent<const MessageInfo&> ShowTheMessage;
  static inline constinit CustomEvent<const MessageInfo&> ShowInGameNotify;
  static inline constinit CustomEvent<const MessageInfo&> ShowCongratulation;

  static inline constinit CustomFunc<const PlayerSettingSaveData*> RequestSettingSaveData;

  static inline constinit CustomEvent<> OnOpenCreditVideoEnd;
  static inline constinit CustomEvent<bool> OpenOpenCreditPanel;  // show the login button
  static inline constinit CustomEvent<> OnPlayerConfirmOpenCredit;
  static inline constinit CustomEvent<> OnEnterMainMenu;
  static inline constinit CustomEvent<> OnExitMainMenu;

  static inline constinit CustomFunc<bool> CheckIfPlayerExperienceGame;
  static inline constinit CustomEvent<> OnPlayerHasExperiencedTheGame;
  static inline constinit CustomEvent<int> ChangeGetAdRewardDay;  // day of the year
};

}  // namespace game
