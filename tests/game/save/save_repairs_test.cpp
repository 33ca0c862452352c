/*
 * Feeds hand-built save data through the load-time repairs and compares the result with what each
 * table row expects. Both tests walk a case table, building fresh save data and a fresh
 * SaveRepairs per row, so one row's repairs cannot show up in the next. The repair functions edit
 * the data in place, and Any() on the SaveRepairs tells whether something was changed.
 */
#include "game/save/save_repairs.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::GearingStatsE;
using game::ItemInsSaveData;
using game::ItemNameE;
using game::SaveRepairs;
using game::WeaponNameE;
using game::WeaponStorageSaveData;

constexpr ItemNameE kAmmo = ItemNameE::AmmoPack_45ACP;
constexpr ItemNameE kSyringe = ItemNameE::Medic_SyringeN;

// The item storages let a later entry for an item replace the earlier one (after dropping
// negative counts); the repair must leave exactly what a storage built from the file would hold.
TEST(SaveRepairs, ALaterItemEntryReplacesTheEarlierOneAsInTheStorages) {
  struct Case {
    const char* what;
    std::vector<ItemInsSaveData> file;
    // Order counts, since the vectors are compared element by element: ammo 60, syringe 1, ammo 2
    // must become ammo 2, syringe 1, with the later count in the earlier entry's position.
    std::vector<ItemInsSaveData> kept;
  };
  const Case cases[] = {
      {"later replaces", {{kAmmo, 5}, {kAmmo, 7}}, {{kAmmo, 7}}},
      {"a smaller later count wins too",
       {{kAmmo, 60}, {kSyringe, 1}, {kAmmo, 2}},
       {{kAmmo, 2}, {kSyringe, 1}}},
      {"a negative later entry is dropped first", {{kAmmo, 5}, {kAmmo, -3}}, {{kAmmo, 5}}},
      {"no duplicates: untouched", {{kSyringe, 1}, {kAmmo, 5}}, {{kSyringe, 1}, {kAmmo, 5}}},
  };
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::ItemSaveData items;
    items.backpackSaveData.ItemInsSaveDataList = c.file;
    SaveRepairs repairs;
    game::RepairLoadedItems(items, repairs);
    EXPECT_EQ(items.backpackSaveData.ItemInsSaveDataList, c.kept);
    // A repair must be reported exactly when the list changed, so the untouched row expects Any()
    // to be false.
    EXPECT_EQ(repairs.Any(), c.file != c.kept);
  }
}

TEST(SaveRepairs, OnlyAReturningPlayerWithNoGunGearedIsArmedByTheRepair) {
  struct Case {
    const char* what;
    bool returning;
    bool akmUnlocked;
    // The new-profile row's value is never compared, because the loop continues before reaching
    // the slot check.
    WeaponNameE geared;  // in slot 1 afterwards, for a returning player
    bool repaired;
  };
  const Case cases[] = {
      {"new profile: left to the kit", false, false, WeaponNameE::AKM, false},
      {"returning, the default record", true, false, WeaponNameE::M1911, true},
      {"returning, an unlocked gun takes the slot", true, true, WeaponNameE::AKM, true},
  };
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponStorageSaveData weapons;
    // This only unlocks the gun; putting it in slot 1 is left to the repair.
    if (c.akmUnlocked) weapons.UnlockNewWeapon(WeaponNameE::AKM);
    SaveRepairs repairs;
    game::RepairLoadedWeapons(weapons, c.returning, repairs);
    EXPECT_EQ(repairs.Any(), c.repaired);
    if (!c.returning) {
      EXPECT_TRUE(weapons.GearStatsDict().empty());
      continue;
    }
    EXPECT_EQ(weapons.GearStatsDict().at(GearingStatsE::Slot1), c.geared);
    EXPECT_TRUE(weapons.CheckIfGunUnlock(c.geared));
  }
}

}  // namespace
