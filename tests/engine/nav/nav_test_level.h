#pragma once

#include <glm/vec3.hpp>

#include "engine/nav/nav_mesh_builder.h"

namespace nav_test {

// A 30 x 30 m yard split by a wall along z = 15 that leaves a 6 m gap at the east end, plus a
// 6 x 6 m floor island at x 39..45 that no path reaches.
inline engine::NavGeometry WalledYard() {
  engine::NavGeometry geometry;
  geometry.AddBox({15.f, -0.1f, 15.f}, {15.f, 0.1f, 15.f});  // floor
  geometry.AddBox({12.f, 1.f, 15.f}, {12.f, 1.f, 0.25f});    // wall from x 0 to 24
  geometry.AddBox({42.f, -0.1f, 15.f}, {3.f, 0.1f, 3.f});    // island
  return geometry;
}

inline constexpr glm::vec3 kSouth{5.f, 0.f, 5.f};
inline constexpr glm::vec3 kNorth{5.f, 0.f, 25.f};
inline constexpr glm::vec3 kIsland{42.f, 0.f, 15.f};
inline constexpr float kGapX = 24.f;  // the wall ends here; paths north pass east of it

}  // namespace nav_test
