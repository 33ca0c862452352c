#pragma once

#include "engine/scene/component.h"

namespace game {

/// Bakes the navigation mesh of the level it is placed in from the level's "Obstacle" boxes and
/// meshes when the level starts (the navigation world caches the bake by content). Without a navigation
/// world it only says so: nothing walks then.
class LevelNavMesh final : public engine::Component {
 public:
  /// Boxes fed to the last bake (0 before it ran).
  int BoxCount() const { return m_BoxCount; }
  /// Mesh colliders fed to the last bake.
  int MeshCount() const { return m_MeshCount; }

 protected:
  void Start() override;

 private:
  int m_BoxCount = 0;
  int m_MeshCount = 0;
};

}  // namespace game
