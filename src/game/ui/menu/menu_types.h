#pragma once

#include <cstdint>

namespace game {

class ItemGrid_MainMenu;

/// The pages of the main menu.
enum class ContentTabE : int32_t {
  Map = 0,
  ItemStorage = 1,
  GunSmith = 2,
  Setting = 3,
};

/// What the quantity dialog will do.
enum class UIItemOperationType : int32_t {
  Transfer2BackPack = 0,
  Transfer2WareHouse = 1,
  SellFromBackPack = 2,
  SellFromWareHouse = 3,
  Buy = 4,
  BuyReviveCredit = 5,
};

}  // namespace game
