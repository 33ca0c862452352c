#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Scene;
}

namespace testing_support {

/// Every waypoint of a loaded level's patrol routes, route after route: they span the whole
/// yard, so tests and benchmarks walk agents between them.
std::vector<glm::vec3> LevelRouteWaypoints(const engine::Scene& level);

}  // namespace testing_support
