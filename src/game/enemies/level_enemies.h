#pragma once

namespace engine {
class PrefabRegistry;
}

namespace game {

/// The level's enemy prefabs: patrol routes, and the places where zombies and mercenaries stand
/// when the raid starts.
struct LevelEnemies {
  static void Register(engine::PrefabRegistry& prefabs);
};

}  // namespace game
