#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/save/save_records.h"

namespace game {

/// What loading had to change in one save file (a wrong type, a missing or unknown key, an
/// out-of-range value, a dropped entry), by key path. A file with repairs keeps its original
/// bytes aside before it is first written over, since the repaired record may have lost
/// something the player owned.
class SaveRepairs {
 public:
  /// Records `key` once; "" stands for the file as a whole.
  void Add(std::string_view key);
  bool Any() const { return !m_Keys.empty(); }
  const std::vector<std::string>& Keys() const { return m_Keys; }
  /// The keys for a log line: "coins, backpackSaveData.capacity".
  std::string Joined() const;

 private:
  std::vector<std::string> m_Keys;
};

// Repairs of records read from the save files, so that the rest of the game only ever sees a
// record it can use. Each logs what it changed (file, key, problem) and adds the key to
// `repairs`. They work on whatever record loading produced, defaults included.

/// Coins and revive credits below zero become zero.
void RepairLoadedStats(PlayerStatsSaveData& stats, SaveRepairs& repairs);
/// Storage kinds and capacities are set right; unknown items and negative counts are dropped;
/// a later entry for the same item replaces the earlier one, as the item storages read them.
void RepairLoadedItems(ItemSaveData& items, SaveRepairs& repairs);
/// Unknown guns and repeated entries are dropped, unknown slots ungeared, missing guns added
/// locked, a second claim on a slot ungeared. A returning player is never left unarmed: with no
/// gun geared, the first unlocked gun (else the M1911, unlocked) takes slot 1. A new profile is
/// left to the first-run kit.
void RepairLoadedWeapons(WeaponStorageSaveData& weapons, bool returningPlayer,
                         SaveRepairs& repairs);
/// Volumes and sensitivities are brought into the settings panel's ranges.
void RepairLoadedSettings(PlayerSettingSaveData& settings, SaveRepairs& repairs);

}  // namespace game
