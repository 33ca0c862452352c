#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/loop/engine.h"

namespace engine {
class NavWorld;
class Scene;
}  // namespace engine

namespace testing_support {

/// The raid level as a player gets it: the game's catalogue, pools and managers, the title
/// confirmed and the level loaded through the scene transitions. With navigation, the level
/// bakes its navmesh on load (cached in a temporary data folder, not the player's).
class LoadedLevel {
 public:
  /// With `withRaid` the level also gets what the game adds to it: the profile (a first-run one
  /// in the test's data folder), the player at its spawn with its controls, and the raid's
  /// mission objects and managers.
  explicit LoadedLevel(bool withNavigation, bool withRaid = false);
  ~LoadedLevel();
  LoadedLevel(const LoadedLevel&) = delete;
  LoadedLevel& operator=(const LoadedLevel&) = delete;

  /// False when the catalogue did not load cleanly or the level never finished loading.
  bool ok() const { return m_Ok; }
  engine::Engine& engine() { return m_Engine; }
  /// Null without navigation.
  engine::NavWorld* nav() { return m_Nav.get(); }
  engine::Scene* scene();
  /// Every waypoint of the level's patrol routes, route after route.
  std::vector<glm::vec3> RouteWaypoints();

 private:
  engine::Engine m_Engine;
  std::unique_ptr<engine::NavWorld> m_Nav;
  bool m_Ok = false;
};

}  // namespace testing_support
