#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "game/save/save_types.h"

namespace game {

/// The designer's backpack upgrade table, "backpack_upgrades.json" in the game data folder:
///   {"backpackUpgradeList":[{"capacity":200,"price":0}, ...]}
/// Row L is backpack level L. Validated on load: exactly three rows; row 0 is the default
/// backpack (capacity 200); capacities > 0 and distinct (the level is found by equality); prices
/// >= 0. Each problem is logged as `file: key: problem`.
struct BackpackUpgradeTable {
  BackpackUpgradeTable() = delete;

  static constexpr std::string_view kFileName = "backpack_upgrades.json";
  static constexpr int kRowCount = 3;
  /// The level of a fully upgraded backpack.
  static constexpr int kMaxLevel = kRowCount - 1;

  /// The rows, or nullopt (logged) when the file is missing, malformed or breaks a rule.
  static std::optional<std::vector<BackpackUpgradeInfo>> Load(const std::filesystem::path& path);
  /// Parses `text`, named `label` in messages.
  static std::optional<std::vector<BackpackUpgradeInfo>> Parse(std::string_view text,
                                                               std::string_view label);
  /// The folder of the designer data, the same the asset catalogue reads.
  static std::filesystem::path GameDataFolder();
};

}  // namespace game
