#pragma once

#include <memory>

#include <glm/vec3.hpp>

namespace engine {

/// A bare Bullet world of static boxes answering closest-hit rays with Bullet's own callback,
/// and nothing else: the yardstick the benchmarks hold PhysicsWorld's queries against.
class BulletBaseline {
 public:
  BulletBaseline();
  ~BulletBaseline();
  BulletBaseline(const BulletBaseline&) = delete;
  BulletBaseline& operator=(const BulletBaseline&) = delete;

  /// An axis-aligned static box; `halfExtents` in metres.
  void AddBox(const glm::vec3& center, const glm::vec3& halfExtents);
  /// Runs fixed steps of `seconds`, as a level does after loading (the broadphase settles).
  void Step(float seconds, int steps);
  /// True when the segment hits a box; `point` receives the nearest hit.
  bool Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3& point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
