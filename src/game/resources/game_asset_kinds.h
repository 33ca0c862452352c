#pragma once

#include <string_view>

namespace engine {
class AssetCatalog;
}

namespace game {

/// The asset kinds the game stores in the catalogue, beside the engine's prefabs and scenes.
struct GameAssetKinds {
  static constexpr std::string_view kItemDefinition = "item_definition";      // ItemDataSO
  static constexpr std::string_view kWeaponDefinition = "weapon_definition";  // WeaponDataSO
  static constexpr std::string_view kAssetList = "asset_list";                // AssetConfigListSO

  /// Registers the loaders of the kinds above, and accepts the kinds other subsystems load
  /// themselves (clips, sprites, models, animator controllers, videos).
  static void Register(engine::AssetCatalog& catalog);
};

}  // namespace game
