#pragma once

#include <string_view>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

/// A point at ground height around which an extraction zone lies; the mission decides the
/// zone's radius. The level marks each with green flare smoke, visible over the walls.
class ExtractionPoint_Mission final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "ExtractionPoint_Mission";
  static constexpr std::string_view kFlareSmokePrefab = "FX_GreenFlareSmoke";

  engine::Handle<engine::Transform> m_Transform;  // its own by default

  /// Builds the level's extraction points and their flare smoke.
  static void Register(engine::PrefabRegistry& prefabs);

  engine::Transform* Transform() const;
  glm::vec3 PointPosition() const;

 protected:
  void Start() override;
};

}  // namespace game
