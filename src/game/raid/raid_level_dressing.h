#pragma once

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace game {

/// Draws the level's bare collision boxes as greybox surfaces (floor, walls, roofs, crates) and
/// lights them with a sun, so the level can be seen and walked in the window. Boxes that
/// already draw themselves are left alone.
class RaidLevelDressing final : public engine::Component {
 public:
  static constexpr float kCrateSize = 1.5f;  // metres: no side longer is a crate
  static constexpr float kSlabHeight = 1.f;  // metres: no thicker and wide is a floor or roof

 protected:
  void Start() override;

 private:
  void Dress(engine::GameObject& object);
};

}  // namespace game
