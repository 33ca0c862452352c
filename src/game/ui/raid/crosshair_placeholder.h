#pragma once

namespace engine {
class Transform;
}

namespace game {

/// A plain cross at the centre of the screen, where the hit-scan goes, until the combat HUD
/// brings its own. Built under `canvas` (a screen canvas); it takes no pointers.
struct CrosshairPlaceholder {
  static constexpr float kArmLength = 18.f;  // interface units
  static constexpr float kArmThickness = 3.f;
  static constexpr float kGap = 7.f;  // from the centre to each arm

  static void Build(engine::Transform& canvas);
};

}  // namespace game
