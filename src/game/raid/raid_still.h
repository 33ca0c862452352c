#pragma once

#include <filesystem>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace game {

/// A still of the raid: the level's greybox as the raid dresses it, seen from where the player
/// enters, at eye height, through a camera that takes over the view while it lives. Nothing in
/// it moves or thinks. Whatever set a look of its own (the menu's showcase) is rested by the
/// still's owner, so the raid's look shows.
class RaidStill final : public engine::Component {
 public:
  static constexpr int kMaxObjects = 4096;  // a level file with more is not a level

  /// The level the still shows and the height of the player's eyes above their feet; set when
  /// the raid's data is read.
  static void Configure(const std::filesystem::path& levelFile, float eyeHeight);

  /// The still in the active scene; nullptr (logged) when the level cannot be read.
  static engine::GameObject* Build();
};

}  // namespace game
