#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// The six planes of a camera's view volume, for skipping what cannot be seen before it costs
/// vertex work. Conservative: a sphere near a corner may pass though it is outside.
struct Frustum {
  std::array<glm::vec4, 6> planes{};  // xyz normal pointing inwards, w offset; unit normals

  /// From an OpenGL view-projection matrix (clip depth -1..1).
  static Frustum FromViewProjection(const glm::mat4& viewProjection);
  /// False only when the sphere lies wholly outside one plane.
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;
};

}  // namespace engine
