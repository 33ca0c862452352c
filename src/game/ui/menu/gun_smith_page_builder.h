#pragma once

#include <array>

#include "game/items/item_types.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class GunSmithTabContent_MainMenu;

/// Lays out the gunsmith page: the gun list on the left, the selected gun's detail on the
/// right, and between them the open area through which the showcase is seen and turned.
struct GunSmithPageBuilder {
  GunSmithPageBuilder() = delete;

  /// The guns of the list, top to bottom.
  static constexpr std::array<WeaponNameE, 5> kOrderList{
      WeaponNameE::M1911, WeaponNameE::MP5, WeaponNameE::AKM, WeaponNameE::FAMAS, WeaponNameE::M1A};

  /// Builds the page's widgets under `content` (the page's area below the top bar).
  static GunSmithTabContent_MainMenu* Build(engine::Transform& content);
};

}  // namespace game
