#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "game/items/item_data_so.h"
#include "game/items/item_types.h"
#include "game/items/weapon_data_so.h"

namespace game {

/// Item and gun definitions read from the designer data, owned here and lent to the item
/// manager's registries.
struct DefinitionSet {
  std::vector<std::unique_ptr<ItemDataSO>> items;
  std::vector<std::unique_ptr<WeaponDataSO>> weapons;
  int errorCount = 0;  // entries skipped, values refused, kinds missing
  int warningCount = 0;

  /// No problem reported and every item kind and gun defined.
  bool IsComplete() const { return errorCount == 0; }
};

/// Reads `items.json` and `weapons.json` from a data folder and checks every value against the
/// game's rules. Each problem is logged as `file: key: problem (got X)[; consequence]`; a bad
/// entry is skipped whole, an unknown key is only warned about, and a missing kind is an error.
/// Never throws.
class DefinitionLoader {
 public:
  static constexpr std::string_view kItemsFile = "items.json";
  static constexpr std::string_view kWeaponsFile = "weapons.json";
  static constexpr std::string_view kModelsFolder = "models";

  /// Both files of `dataDir`; messages name them as "data/items.json" and "data/weapons.json".
  static DefinitionSet LoadFolder(const std::filesystem::path& dataDir);

  /// The entries of one file's text, `label` naming it in messages; appended to `out`.
  static void ParseItems(std::string_view text, std::string_view label, DefinitionSet& out);
  static void ParseWeapons(std::string_view text, std::string_view label, DefinitionSet& out);
  /// Loads each gun's `gunModel` from `modelsDir`. A gun whose model is missing or unusable
  /// stays defined and usable but draws nothing; each such gun is one error under `label`.
  static void ResolveGunModels(const std::filesystem::path& modelsDir, std::string_view label,
                               DefinitionSet& set);
};

}  // namespace game
