#pragma once

#include <array>
#include <cstdint>

#include "engine/base/enum_names.h"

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

inline constexpr auto kPerkTypeNames = std::to_array<engine::EnumName<PerkType>>({
    {PerkType::ReduceInaccuracy, "ReduceInaccuracy"},
    {PerkType::ReduceRecoil, "ReduceRecoil"},
    {PerkType::EnhanceDamage, "EnhanceDamage"},
});
static_assert(engine::RunsFromZero(kPerkTypeNames));

/// One row of the backpack upgrade table (designer data, never written to a save file).
struct BackpackUpgradeInfo {
  int capacity = 0;  // weight units
  int price = 0;     // coins

  friend bool operator==(const BackpackUpgradeInfo&, const BackpackUpgradeInfo&) = default;
};

}  // namespace game
