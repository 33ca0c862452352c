#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/delegate.h"
#include "game/core/hub_trace.h"
#include "game/items/item_types.h"
#include "game/ui/menu/menu_types.h"

namespace game {

/// The main menu's interface: tabs, storage grids, gunsmith and counters.
struct UIMessageHub_MainMenu {
  UIMessageHub_MainMenu() = delete;

  static constexpr std::string_view kHubName = "UIMessageHub_MainMenu";

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(InitMenuTab);
  static inline constinit CustomEvent<ContentTabE> EXFIL_HUB_MEMBER(OnTabButtonClicked);
  static inline constinit CustomEvent<ContentTabE> EXFIL_HUB_MEMBER(
      OnTabContentSwapped);  // the page now active

  static inline constinit CustomEvent<InventoryTypeE, ItemGrid_MainMenu*> EXFIL_HUB_MEMBER(
      OnItemGridClicked);
  static inline constinit CustomEvent<InventoryTypeE> EXFIL_HUB_MEMBER(OnItemGridBarDeselect);
  static inline constinit CustomEvent<InventoryTypeE, ItemGrid_MainMenu*> EXFIL_HUB_MEMBER(
      ShowGridInfo);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(HideGridInfo);
  // (item, or null for a revive-credit purchase; operation; maximum count)
  static inline constinit CustomEvent<const ItemDataSO*, UIItemOperationType, int> EXFIL_HUB_MEMBER(
      OpenItemMessagePanel);

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnWeaponSaveDataChange);
  static inline constinit CustomEvent<WeaponNameE> EXFIL_HUB_MEMBER(OnWeaponUnlock);
  static inline constinit CustomEvent<WeaponNameE> EXFIL_HUB_MEMBER(OnWeaponPerk);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(ToggleBackGround);  // shown
  static inline constinit CustomEvent<WeaponNameE> EXFIL_HUB_MEMBER(RequestShowTheGun);

  static inline constinit CustomEvent<int, int> EXFIL_HUB_MEMBER(
      OnCoinCountChange);  // (change, new total)
  static inline constinit CustomEvent<int, int> EXFIL_HUB_MEMBER(
      OnReviveCreditChange);  // (change, new total)

  // (title, description, run on confirmation); the texts live only for the call.
  static inline constinit CustomEvent<std::string_view, std::string_view, Delegate<void()>>
      EXFIL_HUB_MEMBER(OpenTheOpConfirmPanel);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(ToggleDailyAdRewardBtn);  // shown
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenDailyAdPanel);
};

}  // namespace game
