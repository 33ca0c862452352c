#pragma once

#include <glm/mat4x4.hpp>

#include "engine/scene/component.h"

namespace engine {

/// A perspective view from its object's transform, looking along the transform's +Z.
class Camera final : public Component {
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  /// The camera the scene is drawn from: the enabled camera tagged "MainCamera" that was enabled
  /// first, else the first enabled camera; nullptr when there is none.
  static Camera* main();

  /// Vertical field of view in degrees, clamped to [1, 179].
  float fieldOfView() const { return m_FieldOfView; }
  void SetFieldOfView(float degrees);
  /// Clip distances in metres; near is kept > 0 and far > near.
  float nearClipPlane() const { return m_Near; }
  float farClipPlane() const { return m_Far; }
  void SetClipPlanes(float nearMetres, float farMetres);

  /// World to view: the camera at the origin looking along +Z, +Y up, +X right (left-handed,
  /// like the world). Scale on the transform is ignored.
  glm::mat4 ViewMatrix() const;
  /// View to OpenGL clip space for a viewport of `aspect` (width / height): +Z forward maps
  /// to NDC depth from -1 at the near plane to +1 at the far plane. This is the one place the
  /// left-handed world meets OpenGL's conventions.
  glm::mat4 ProjectionMatrix(float aspect) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float m_FieldOfView = 60.f;  // degrees
  float m_Near = 0.1f;         // metres
  float m_Far = 400.f;         // metres
};

}  // namespace engine
