#pragma once

namespace game {

/// The game's physics layers, beside the engine's built-in ones.
struct GameLayers {
  static constexpr int kObstacle = 8;  // floors, walls, cover: stops bullets, sight and drops
  static constexpr int kZombie = 9;
  static constexpr int kBody = 10;  // movement-only colliders of actors
  static constexpr int kPlayer = 11;
  static constexpr int kPickableItem = 12;
  static constexpr int kMercenary = 13;

  /// Names the layers above; harmless to call again.
  static void Define();
};

}  // namespace game
