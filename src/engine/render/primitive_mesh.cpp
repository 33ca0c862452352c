/*
 * Generates the built-in shapes as indexed triangle lists and states their sizes for bounds.
 * BuildPrimitiveMesh picks a builder; sphere, capsule and cylinder wall are described as rings and
 * stitched by BuildRevolved, while the other faces are laid out directly. Every triangle goes
 * through AddTriangle, which settles the winding from the vertex normals, so those must be right
 * before indices are added. The extents and radii are written by hand and have to change together
 * with the geometry.
 */
#include "engine/render/primitive_mesh.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/material.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Greybox shapes read as round at these counts; software rendering pays for every vertex.
constexpr int kRoundSegments = 16;  // around the Y axis
// Counts the bands between rings, so the sphere has 13 rings.
constexpr int kSphereRings = 12;    // pole to pole
constexpr int kCapRings = 5;        // per capsule hemisphere

// Normalizes for the caller, who must not pass a zero normal, as that would give NaN. The returned
// index stays valid while vertices are only appended.
std::uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
  mesh.vertices.push_back({position, glm::normalize(normal)});
  return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Orders the corners so the triangle faces along its vertices' normals; generating the rings
// then cannot get a winding wrong in one place only.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const MeshVertex& va = mesh.vertices[a];
  const MeshVertex& vb = mesh.vertices[b];
  const MeshVertex& vc = mesh.vertices[c];
  glm::vec3 facing = glm::cross(vb.position - va.position, vc.position - va.position);
  // Swapping two corners negates the cross product and so turns the triangle over. The sum of the
  // normals serves as their average, since only the sign counts.
  if (glm::dot(facing, va.normal + vb.normal + vc.normal) < 0.f) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must follow each other around the edge, because the quad is split along the diagonal
// from `a` to `c`.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

// Each face gets its own four vertices, 24 in all, because a corner shared between faces could not
// carry three flat normals.
void BuildBox(MeshData& mesh) {
  const std::array<glm::vec3, 6> normals = {glm::vec3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0},         {0, 0, 1},  {0, 0, -1}};
  for (glm::vec3 n : normals) {
    // Two axes spanning the face.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3{1, 0, 0} : glm::vec3{0, 1, 0};
    // `u` is a unit axis at right angles to `n`, so `v` is one too: n = +X and u = +Y give v = +Z.
    glm::vec3 v = glm::cross(n, u);
    glm::vec3 centre = n * 0.5f;
    std::uint32_t a = AddVertex(mesh, centre - u * 0.5f - v * 0.5f, n);
    std::uint32_t b = AddVertex(mesh, centre + u * 0.5f - v * 0.5f, n);
    std::uint32_t c = AddVertex(mesh, centre + u * 0.5f + v * 0.5f, n);
    std::uint32_t d = AddVertex(mesh, centre - u * 0.5f + v * 0.5f, n);
    AddQuad(mesh, a, b, c, d);
  }
}

// Rings of a surface of revolution: `profile` gives (radius, height, normal radial, normal y)
// per ring from bottom to top; consecutive rings are stitched into quads.
struct Ring {
  // The normal is kept apart from the radius, so a pole ring of radius 0 can still point straight
  // up or down.
  float radius, y, normalRadial, normalY;
};

// Appends to whatever the mesh already holds, which is why indices are offset by `first`.
void BuildRevolved(MeshData& mesh, const std::vector<Ring>& rings) {
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (const Ring& ring : rings) {
    // Runs to `<=`, so the last vertex repeats the first one's place. Each ring then has 17
    // vertices, and `a + 1` below needs no wrap-around.
    for (int s = 0; s <= kRoundSegments; ++s) {
      float angle = 2.f * kPi * static_cast<float>(s) / kRoundSegments;
      float cx = std::cos(angle), sz = std::sin(angle);
      glm::vec3 normal{cx * ring.normalRadial, ring.normalY, sz * ring.normalRadial};
      if (glm::dot(normal, normal) < 1e-12f) normal = {0, ring.normalY >= 0 ? 1.f : -1.f, 0};
      AddVertex(mesh, {cx * ring.radius, ring.y, sz * ring.radius}, normal);
    }
  }
  const std::uint32_t stride = kRoundSegments + 1;
  // Written as `r + 1 <` because the size is unsigned: subtracting 1 from an empty list would wrap
  // to a huge number.
  for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
    for (std::uint32_t s = 0; s < kRoundSegments; ++s) {
      // `a` and `b` lie on the lower ring, `d` and `c` above them. With first = 0, r = 1 and s = 2
      // they are 19, 20, 36 and 37.
      std::uint32_t a = first + r * stride + s;
      std::uint32_t b = a + 1;
      std::uint32_t c = a + stride + 1;
      std::uint32_t d = a + stride;
      // Quads that collapse at a pole become single triangles.
      if (rings[r].radius < 1e-6f) {
        // At a lower pole `a` and `b` share one position, so the triangle a-b-c would have no
        // area; at an upper pole the same holds for `c` and `d`.
        AddTriangle(mesh, a, c, d);
      } else if (rings[r + 1].radius < 1e-6f) {
        AddTriangle(mesh, a, b, c);
      } else {
        AddQuad(mesh, a, b, c, d);
      }
    }
  }
}

// Adds count + 1 rings, both ends included. With a count of 5, the bottom cap steps from -90 to 0
// degrees in steps of 18.
void AddHemisphereRings(std::vector<Ring>& rings, float centreY, bool top, int count,
                        float radius) {
  for (int i = 0; i <= count; ++i) {
    float t = static_cast<float>(i) / count;
    // Bottom cap runs from the pole up to the equator, the top one from the equator up.
    float phi = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
    float c = std::cos(phi), s = std::sin(phi);
    // The cosine and sine double as the normal, which already has unit length.
    rings.push_back({radius * c, centreY + radius * s, c, s});
  }
}

// Uses its own vertices with a flat normal, so the edge against a side wall shades as a hard one.
void AddDisc(MeshData& mesh, float y, float radius, float normalY) {
  glm::vec3 n{0, normalY, 0};
  std::uint32_t centre = AddVertex(mesh, {0, y, 0}, n);
  std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int s = 0; s < kRoundSegments; ++s) {
    float angle = 2.f * kPi * static_cast<float>(s) / kRoundSegments;
    AddVertex(mesh, {std::cos(angle) * radius, y, std::sin(angle) * radius}, n);
  }
  // The rim has no repeated vertex, so the modulo closes the fan: s = 15 joins back to `first`.
  for (std::uint32_t s = 0; s < kRoundSegments; ++s)
    AddTriangle(mesh, centre, first + s, first + (s + 1) % kRoundSegments);
}

}  // namespace

glm::vec3 PrimitiveHalfExtents(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box:
    case PrimitiveKind::Sphere:
      return glm::vec3(0.5f);
    case PrimitiveKind::Capsule:
    case PrimitiveKind::Cylinder:
      return {0.5f, 1.f, 0.5f};
    case PrimitiveKind::Plane:
      return {5.f, 0.f, 5.f};
  }
  // Reached only by a value that is none of the enumerators.
  return glm::vec3(0.5f);
}

float PrimitiveBoundingRadius(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box:
      return 0.8660254f;  // half the cube's diagonal
    case PrimitiveKind::Sphere:
      return 0.5f;
    case PrimitiveKind::Capsule:
      // The cap's centre lies 0.5 from the origin and its radius adds another 0.5.
      return 1.f;
    case PrimitiveKind::Cylinder:
      return 1.118034f;  // rim corner: sqrt(0.5^2 + 1^2)
    case PrimitiveKind::Plane:
      return 7.0710678f;  // corner of the 10 m square
  }
  return 1.f;
}

// Clearing a vector keeps its capacity, so one MeshData can be refilled without allocating anew
// when it is large enough.
void BuildPrimitiveMesh(PrimitiveKind kind, MeshData& out) {
  out.vertices.clear();
  out.indices.clear();
  switch (kind) {
    case PrimitiveKind::Box:
      BuildBox(out);
      break;
    case PrimitiveKind::Sphere: {
      std::vector<Ring> rings;
      for (int i = 0; i <= kSphereRings; ++i) {
        float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / kSphereRings;
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
      }
      // In float, the cosine of 90 degrees comes out tiny but not zero. Pinning the radius puts
      // every vertex of a pole ring at one point.
      rings.front().radius = rings.back().radius = 0.f;
      BuildRevolved(out, rings);
      break;
    }
    case PrimitiveKind::Capsule: {
      std::vector<Ring> rings;
      // The bottom cap has to come first, as rings run upwards. It ends at y = -0.5 and the top
      // cap starts at y = 0.5 with the same radius, so stitching those two rings forms the
      // straight side.
      AddHemisphereRings(rings, -0.5f, false, kCapRings, 0.5f);
      AddHemisphereRings(rings, 0.5f, true, kCapRings, 0.5f);
      rings.front().radius = rings.back().radius = 0.f;
      BuildRevolved(out, rings);
      break;
    }
    case PrimitiveKind::Cylinder:
      // Two rings with level normals make the open wall; the discs close it at y = 1 and y = -1.
      BuildRevolved(out, {{0.5f, -1.f, 1.f, 0.f}, {0.5f, 1.f, 1.f, 0.f}});
      AddDisc(out, 1.f, 0.5f, 1.f);
      AddDisc(out, -1.f, 0.5f, -1.f);
      break;
    case PrimitiveKind::Plane: {
      glm::vec3 n{0, 1, 0};
      std::uint32_t a = AddVertex(out, {-5, 0, -5}, n);
      std::uint32_t b = AddVertex(out, {5, 0, -5}, n);
      std::uint32_t c = AddVertex(out, {5, 0, 5}, n);
      std::uint32_t d = AddVertex(out, {-5, 0, 5}, n);
      // A single layer facing +Y, with no underside.
      AddQuad(out, a, b, c, d);
      break;
    }
  }
}

}  // namespace engine
