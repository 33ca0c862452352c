#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/enum_names.h"

namespace engine {

/// The built-in shapes. Sizes, before the object's scale: Box is a unit cube; Sphere has a
/// diameter of 1; Capsule and Cylinder stand 2 high along +Y with a diameter of 1; Plane is a
/// 10 x 10 square on XZ facing +Y. All are centred on the origin.
enum class PrimitiveKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane };

inline constexpr auto kPrimitiveKindNames = std::to_array<EnumName<PrimitiveKind>>({
    {PrimitiveKind::Box, "box"},
    {PrimitiveKind::Sphere, "sphere"},
    {PrimitiveKind::Capsule, "capsule"},
    {PrimitiveKind::Cylinder, "cylinder"},
    {PrimitiveKind::Plane, "plane"},
});
static_assert(RunsFromZero(kPrimitiveKindNames));
inline constexpr int kPrimitiveKindCount = static_cast<int>(kPrimitiveKindNames.size());

/// The shape a model file names; nullopt for any other text.
constexpr std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name) {
  return ValueNamed(kPrimitiveKindNames, name);
}
constexpr std::string_view PrimitiveKindName(PrimitiveKind kind) {
  return NameOf(kPrimitiveKindNames, kind, "?");
}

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
/// Half the size of the box around the shape before scale (a Plane is flat in Y).
glm::vec3 PrimitiveHalfExtents(PrimitiveKind kind);

/// Fills `out` (cleared first) with the shape of `kind`.
void BuildPrimitiveMesh(PrimitiveKind kind, MeshData& out);

}  // namespace engine
