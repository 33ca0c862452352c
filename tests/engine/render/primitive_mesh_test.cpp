/*
 * Builds each primitive mesh from a table and checks it against expected bounds, then checks that
 * kind names convert both ways. One mesh object is reused across the kinds, so the builder has to
 * replace its old contents; leftovers would spoil the extents, radius and winding of the next
 * shape.
 */
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

namespace {

using engine::PrimitiveKind;

struct MeshCase {
  PrimitiveKind kind;
  glm::vec3 min, max;  // documented extent before scaling
};

constexpr MeshCase kMeshes[] = {
    {PrimitiveKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Capsule, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {PrimitiveKind::Cylinder, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {PrimitiveKind::Plane, {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
};

// Every shape is convex around its centre, so a triangle faces outwards exactly when its
// winding normal points away from the origin; face culling depends on it.
TEST(PrimitiveMesh, ShapesHaveTheirDocumentedSizeAndFaceOutwards) {
  engine::MeshData mesh;
  for (const MeshCase& c : kMeshes) {
    SCOPED_TRACE(engine::PrimitiveKindName(c.kind));
    engine::BuildPrimitiveMesh(c.kind, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // The bounds start inverted, far beyond these shapes, so the first vertex replaces both of
    // them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    float farthest = 0.f;
    for (const engine::MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      // For the cylinder the rim is farthest: sqrt(0.5² + 1²) is about 1.118, more than its half
      // height of 1.
      farthest = std::max(farthest, glm::length(v.position));
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f);
      EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f);
    }
    // Culling trusts this radius: too small and visible shapes vanish at the screen edge.
    EXPECT_NEAR(engine::PrimitiveBoundingRadius(c.kind), farthest, 1e-4f);
    int inward = 0, degenerate = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
      glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
      glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
      glm::vec3 d = mesh.vertices[mesh.indices[i + 2]].position;
      glm::vec3 facing = glm::cross(b - a, d - a);
      if (glm::length(facing) < 1e-8f) ++degenerate;
      // The vertex sum is three times the triangle's centre, and only its sign against the normal
      // matters. The plane passes through the origin at y = 0, so that sum would be perpendicular
      // to its normal and give zero; +Y is used instead.
      glm::vec3 outward = c.kind == PrimitiveKind::Plane ? glm::vec3(0, 1, 0) : (a + b + d);
      if (glm::dot(facing, outward) <= 0.f) ++inward;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(degenerate, 0);
  }
}

TEST(PrimitiveMesh, NamesRoundTripAndUnknownNamesAreRefused) {
  for (const MeshCase& c : kMeshes)
    EXPECT_EQ(engine::PrimitiveKindFromName(engine::PrimitiveKindName(c.kind)), c.kind);
  // Lookup is case-sensitive, so this capitalised spelling finds nothing.
  EXPECT_FALSE(engine::PrimitiveKindFromName("Box").has_value());
  EXPECT_FALSE(engine::PrimitiveKindFromName("").has_value());
}

}  // namespace
