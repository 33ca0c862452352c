#pragma once

#include "engine/scene/component.h"

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
struct Material;
}

namespace game {

/// Draws the level's bare collision boxes as greybox surfaces (floor, walls, roofs, crates) and
/// lights them with a sun, so the level can be seen and walked in the window. Boxes that
/// already draw themselves are left alone.
class RaidLevelDressing final : public engine::Component {
 public:
  static constexpr float kCrateSize = 1.5f;  // metres: no side longer is a crate
  static constexpr float kSlabHeight = 1.f;  // metres: no thicker and wide is a floor or roof
  // The sun that lights a level which brings no light of its own.
  static constexpr glm::vec3 kSunEuler{50.f, -35.f, 0.f};  // degrees
  static constexpr glm::vec3 kSunColour{1.f, 0.95f, 0.85f};
  static constexpr float kSunIntensity = 0.85f;

  /// The surface a box of `size` whose centre is `height` metres up is drawn with.
  static const engine::Material& SurfaceFor(const glm::vec3& size, float height);

 protected:
  void Start() override;

 private:
  void Dress(engine::GameObject& object);
};

}  // namespace game
