/*
 * Turns a camera's transform and lens settings into view and projection matrices, and picks the
 * main camera from those in the RenderRegistry. The setters ignore non-finite input and clamp the
 * rest, so the projection can use the stored values unchecked.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* camera : RenderRegistry::List<Camera>()) {
    if (!camera->enabled()) continue;
    if (camera->gameObject()->CompareTag(kMainCameraTag)) return camera;
    // Remembers the first enabled camera, returned only if no enabled one carries the tag.
    if (fallback == nullptr) fallback = camera;
  }
  return fallback;
}

void Camera::SetFieldOfView(float degrees) {
  if (!std::isfinite(degrees)) return;
  m_FieldOfView = std::clamp(degrees, 1.f, 179.f);
}

void Camera::SetClipPlanes(float nearMetres, float farMetres) {
  if (!std::isfinite(nearMetres) || !std::isfinite(farMetres)) return;
  m_Near = std::max(nearMetres, 1e-4f);
  // Far stays beyond near, as the projection divides by their difference: near 1 and far 0.5 store
  // far as 1.001.
  m_Far = std::max(farMetres, m_Near * 1.001f);
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  glm::mat4 world = glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // The negated comparison also catches NaN, which would pass a plain aspect <= 0 test.
  if (!(aspect > 0.f) || !std::isfinite(aspect)) aspect = 1.f;
  // OpenGL's normalised device space is itself left-handed (depth grows into the screen), so a
  // left-handed view needs no axis flip, only the -1..1 depth range.
  return glm::perspectiveLH_NO(glm::radians(m_FieldOfView), aspect, m_Near, m_Far);
}

void Camera::OnEnable() {
  RenderRegistry::Add(this);
}
void Camera::OnDisable() {
  RenderRegistry::Remove(this);
}

}  // namespace engine
