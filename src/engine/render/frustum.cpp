#include "engine/render/frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Frustum Frustum::FromViewProjection(const glm::mat4& viewProjection) {
  // Each clip-space bound -w <= x, y, z <= w is a plane built from the matrix rows.
  const glm::mat4 m = glm::transpose(viewProjection);
  Frustum f;
  f.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (glm::vec4& p : f.planes) {
    float length = glm::length(glm::vec3(p));
    if (length > 0.f) p /= length;
  }
  return f;
}

bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace engine
