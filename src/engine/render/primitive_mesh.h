#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// The built-in shapes. Sizes, before the object's scale: Box is a unit cube; Sphere has a
/// diameter of 1; Capsule and Cylinder stand 2 high along +Y with a diameter of 1; Plane is a
/// 10 x 10 square on XZ facing +Y. All are centred on the origin.
enum class PrimitiveKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kPrimitiveKindCount = 5;

/// "box", "sphere", "capsule", "cylinder", "plane"; nullopt for anything else.
std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name);
std::string_view PrimitiveKindName(PrimitiveKind kind);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit length, pointing out of the solid
};

/// An indexed triangle list. Triangles wind counter-clockwise about their outward normal in
/// world (left-handed) coordinates; the renderer sets the matching front face.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// Radius of the smallest origin-centred sphere holding the unscaled shape, in metres.
float PrimitiveBoundingRadius(PrimitiveKind kind);

/// Fills `out` (cleared first) with the shape of `kind`.
void BuildPrimitiveMesh(PrimitiveKind kind, MeshData& out);

}  // namespace engine
