#pragma once

#include <cstdint>

namespace game {

// The save records live with the save-data manager; hubs hand out borrowed pointers to them.
class PlayerStatsSaveData;
class ItemSaveData;
class ItemStorageSaveData;
class ItemInsSaveData;
class WeaponStorageSaveData;
class WeaponInstanceSaveData;
class PlayerSettingSaveData;

// Stored in the save files as these integers: never renumber or reorder them.

/// Where a gun is geared.
enum class GearingStatsE : int32_t {
  UnGear = 0,
  Slot1 = 1,
  Slot2 = 2,
};

enum class PerkType : int32_t {
  ReduceInaccuracy = 0,
  ReduceRecoil = 1,
  EnhanceDamage = 2,
};

/// One row of the backpack upgrade table (designer data, never written to a save file).
struct BackpackUpgradeInfo {
  int capacity = 0;  // weight units
  int price = 0;     // coins

  friend bool operator==(const BackpackUpgradeInfo&, const BackpackUpgradeInfo&) = default;
};

}  // namespace game
