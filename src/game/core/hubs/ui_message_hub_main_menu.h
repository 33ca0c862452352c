#pragma once

#include <string_view>

#include "game/core/custom_event.h"
#include "game/core/delegate.h"
#include "game/items/item_types.h"
#include "game/ui/menu/menu_types.h"

namespace game {

/// The main menu's interface: tabs, storage grids, gunsmith and counters.
struct UIMessageHub_MainMenu {
  UIMessageHub_MainMenu() = delete;

  static inline constinit CustomEvent<> InitMenuTab;
  static inline constinit CustomEvent<ContentTabE> OnTabButtonClicked;
  static inline constinit CustomEvent<ContentTabE> OnTabContentSwapped;  // the page now active

  static inline constinit CustomEvent<InventoryTypeE, ItemGrid_MainMenu*> OnItemGridClicked;
  static inline constinit CustomEvent<InventoryTypeE> OnItemGridBarDeselect;
  static inline constinit CustomEvent<InventoryTypeE, ItemGrid_MainMenu*> ShowGridInfo;
  static inline constinit CustomEvent<> HideGridInfo;
  // (item, or null for a revive-credit purchase; operation; maximum count)
  static inline constinit CustomEvent<const ItemDataSO*, UIItemOperationType, int>
      OpenItemMessagePanel;

  static inline constinit CustomEvent<> OnWeaponSaveDataChange;
  static inline constinit CustomEvent<WeaponNameE> OnWeaponUnlock;
  static inline constinit CustomEvent<WeaponNameE> OnWeaponPerk;
  static inline constinit CustomEvent<bool> ToggleBackGround;  // shown
  static inline constinit CustomEvent<WeaponNameE> RequestShowTheGun;

  static inline constinit CustomEvent<int, int> OnCoinCountChange;     // (change, new total)
  static inline constinit CustomEvent<int, int> OnReviveCreditChange;  // (change, new total)

  // (title, description, run on confirmation); the texts live only for the call.
  static inline constinit CustomEvent<std::string_view, std::string_view, Delegate<void()>>
      OpenTheOpConfirmPanel;
  static inline constinit CustomEvent<bool> ToggleDailyAdRewardBtn;  // shown
  static inline constinit CustomEvent<> OpenDailyAdPanel;
};

}  // namespace game
