#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <GL/glew.h>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

class Light;

/// One primitive drawn by the lit program; the layout matches its per-instance attributes.
struct MeshInstance {
  glm::mat4 model;
  glm::vec3 normal0, normal1, normal2;
  glm::vec4 color;
  glm::vec4 emissive;  // w: procedural texture kind
  glm::vec2 texture;   // scale, strength
};

/// One camera-facing quad drawn by the particle program.
struct ParticleInstance {
  glm::vec4 positionSize;
  glm::vec4 color;
  float rotation;
};

/// The GL objects the renderer owns and the lists it refills every frame (kept here so their
/// capacity survives from frame to frame). Main thread only, with the context current.
struct RendererGpu {
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct UiTexture {
    GLuint id = 0;
    std::uint32_t revision = 0;
  };
  struct PointCandidate {
    float distance;
    const Light* light;
  };

  /// How many point lights a lit program is built for. A frame uses the smallest that holds
  /// its lights, the slots left over dark: a fixed count lets the shader compiler unroll the
  /// loop, where a count read at run time costs a software rasteriser dearly on every pixel
  /// even when it is zero.
  static constexpr std::array<int, 4> kPointLightTiers{0, 2, 4, 8};
  static constexpr int kLitVariantCount =
      kProceduralTextureCount * static_cast<int>(kPointLightTiers.size());
  /// The lit program for each pattern and light tier (see LitSlot).
  std::array<GLuint, kLitVariantCount> lit{};
  static constexpr size_t LitSlot(ProceduralTexture pattern, size_t tier) {
    return tier * kProceduralTextureCount + static_cast<size_t>(pattern);
  }
  GLuint particle = 0, ui = 0;
  std::array<Mesh, kPrimitiveKindCount> meshes{};
  GLuint instanceBuffer = 0;
  GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
  GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
  GLuint whiteTexture = 0, atlasTexture = 0;
  std::vector<UiTexture> uiTextures;  // index = TextureId - 2
  bool haveCamera = false;            // this frame's scene had a camera
  glm::mat4 viewProjection{1.f};      // of this frame's camera

  /// This frame's opaque instances, one list per mesh and pattern (see BatchSlot).
  static constexpr int kBatchCount = kPrimitiveKindCount * kProceduralTextureCount;
  static constexpr size_t BatchSlot(PrimitiveKind kind, ProceduralTexture pattern) {
    return static_cast<size_t>(pattern) * kPrimitiveKindCount + static_cast<size_t>(kind);
  }
  std::array<std::vector<MeshInstance>, kBatchCount> instances;
  /// Squared distance from the eye of each instance above, in the same order, for drawing
  /// near to far; `sorted` is where a list is rebuilt in that order.
  std::array<std::vector<float>, kBatchCount> instanceDepths;
  std::vector<std::uint32_t> drawOrder;
  std::vector<MeshInstance> sorted;
  std::vector<ParticleInstance> additive, alpha;
  std::vector<PointCandidate> points;

  /// Links the lit, particle and interface programs. False (logged) when any of them fails;
  /// those that did link stay for Release.
  bool LinkPrograms();
  /// Vertex arrays and buffers of the primitive meshes, the particle quad and the 2-D batch,
  /// and the plain white texture untextured interface quads sample.
  void BuildBuffers();
  /// Storage for the glyph atlas; its rows are uploaded as glyphs are added.
  void BuildAtlasTexture();
  /// Room in the per-frame lists for a busy raid, so frames do not allocate.
  void ReserveFrameLists();
  /// The off-screen colour and depth the scene is drawn into at a reduced scale, made or
  /// resized to `width` x `height`. False (logged once) when the driver refuses it; the scene is
  /// then drawn at full size.
  bool EnsureSceneTarget(int width, int height);
  GLuint sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  bool sceneTargetRefused = false;

  /// Whether every program linked, so frames can be drawn.
  bool Ready() const { return lit.back() != 0 && particle != 0 && ui != 0; }
  /// Whether anything is left for Release to free.
  bool HoldsObjects() const;
  /// Deletes every GL object and returns to the state before LinkPrograms.
  void Release();
};

}  // namespace engine
