#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <GL/glew.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/quat.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_gpu.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// What every program of the scene needs to know about this frame's camera.
struct SceneView {
  glm::mat4 view;
  glm::mat4 viewProjection;
  glm::vec3 eye;
  glm::vec3 fog;  // start and end in metres; z is 1 when fog is on
  const RenderSettings& settings;
};

template <typename T>
constexpr std::array<T, Renderer::kMaxPointLights> Filled(const T& value) {
  std::array<T, Renderer::kMaxPointLights> all;
  all.fill(value);
  return all;
}

// The sun and the point lights nearest the camera, in the shape the lit program takes them.
struct SceneLights {
  glm::vec3 sunDirection{0.f, -1.f, 0.f};
  glm::vec3 sunColor{0.f};
  int pointCount = 0;
  // Unused slots: black, with a range of a metre so the falloff stays finite.
  std::array<glm::vec4, Renderer::kMaxPointLights> pointPositionRange =
      Filled(glm::vec4(0, 0, 0, 1));
  std::array<glm::vec3, Renderer::kMaxPointLights> pointColor{};
};

SceneView MakeSceneView(const Camera& camera, int width, int height) {
  const RenderSettings& settings = RenderSettings::Current();
  const glm::mat4 view = camera.ViewMatrix();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  return {view,
          camera.ProjectionMatrix(aspect) * view,
          camera.transform()->position(),
          {settings.fogStart, settings.fogEnd, settings.fog ? 1.f : 0.f},
          settings};
}

MeshInstance MakeInstance(const glm::mat4& model, const Material& material) {
  glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  return {model,
          normal[0],
          normal[1],
          normal[2],
          material.color,
          glm::vec4(material.emissive, static_cast<float>(material.texture)),
          {material.textureScale, material.textureStrength}};
}

// Beyond the end of the fog a surface is drawn in the fog's colour; where that is also the
// sky's, nothing there can be seen and it need not be drawn at all.
float CullDistance(const SceneView& view) {
  const RenderSettings& look = view.settings;
  const bool fogHidesAll = look.fog && look.fogColor == look.clearColor;
  return fogHidesAll ? std::max(look.fogEnd, look.fogStart) : INFINITY;
}

// The pattern program a surface is drawn with: one at no strength is plain colour, and that
// program is the cheapest.
ProceduralTexture ShadedPattern(const Material& material) {
  const auto pattern = static_cast<int>(material.texture);
  if (material.textureStrength <= 0.f || pattern < 0 || pattern >= kProceduralTextureCount)
    return ProceduralTexture::None;
  return material.texture;
}

// Files every primitive in view under its mesh and pattern, so each pair is one instanced draw.
void GatherVisibleMeshes(RendererGpu& g, const SceneView& view, RenderStats& stats) {
  for (auto& list : g.instances) list.clear();
  for (auto& list : g.instanceDepths) list.clear();
  const Frustum frustum = Frustum::FromViewProjection(view.viewProjection);
  const float cullDistance = CullDistance(view);
  auto add = [&](PrimitiveKind kind, const glm::mat4& model, const Material& material) {
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    const glm::vec3 centre(model[3]);
    const float radius = PrimitiveBoundingRadius(kind) * scale;
    const glm::vec3 offset = centre - view.eye;
    const float depthSquared = glm::dot(offset, offset);
    const float reach = cullDistance + radius;
    if (depthSquared > reach * reach || !frustum.IntersectsSphere(centre, radius)) {
      ++stats.culled;
      return;
    }
    const size_t slot = RendererGpu::BatchSlot(kind, ShadedPattern(material));
    g.instances[slot].push_back(MakeInstance(model, material));
    g.instanceDepths[slot].push_back(depthSquared);
  };
  for (const MeshRenderer* renderer : RenderRegistry::List<MeshRenderer>())
    add(renderer->kind(), renderer->transform()->localToWorldMatrix(), renderer->material());
  for (const ModelRenderer* renderer : RenderRegistry::List<ModelRenderer>()) {
    if (!renderer->model()) continue;
    const glm::mat4& world = renderer->transform()->localToWorldMatrix();
    for (const ModelPart& part : renderer->model()->parts) {
      glm::mat4 local = glm::translate(glm::mat4(1.f), part.position) *
                        glm::mat4_cast(Quat::Euler(part.eulerDegrees)) *
                        glm::scale(glm::mat4(1.f), part.scale);
      add(part.kind, world * local, part.material);
    }
  }
}

// Near to far within each mesh, so the depth test throws away hidden fragments before they
// are shaded: on a phone's few cores shading the whole screen several times over is the
// dearest part of a frame.
void SortNearToFar(RendererGpu& g) {
  for (size_t k = 0; k < g.instances.size(); ++k) {
    std::vector<MeshInstance>& list = g.instances[k];
    if (list.size() < 2) continue;
    const std::vector<float>& depth = g.instanceDepths[k];
    g.drawOrder.resize(list.size());
    for (std::uint32_t i = 0; i < g.drawOrder.size(); ++i) g.drawOrder[i] = i;
    std::sort(g.drawOrder.begin(), g.drawOrder.end(),
              [&depth](std::uint32_t a, std::uint32_t b) { return depth[a] < depth[b]; });
    g.sorted.clear();
    for (std::uint32_t i : g.drawOrder) g.sorted.push_back(list[i]);
    list.swap(g.sorted);
  }
}

// The first directional light is the sun; of the point lights, those whose reach comes
// nearest the camera win the few slots the shader has.
SceneLights GatherLights(RendererGpu& g, const glm::vec3& eye) {
  SceneLights lights;
  g.points.clear();
  bool haveSun = false;
  for (const Light* light : RenderRegistry::List<Light>()) {
    if (light->type() == LightType::Directional) {
      if (haveSun) continue;
      haveSun = true;
      lights.sunDirection = light->transform()->Forward();
      lights.sunColor = light->color() * light->intensity();
    } else {
      float d = glm::distance(eye, light->transform()->position()) - light->range();
      g.points.push_back({d, light});
    }
  }
  lights.pointCount = std::min<int>(static_cast<int>(g.points.size()), Renderer::kMaxPointLights);
  std::partial_sort(g.points.begin(), g.points.begin() + lights.pointCount, g.points.end(),
                    [](const auto& a, const auto& b) { return a.distance < b.distance; });
  for (int i = 0; i < lights.pointCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    const Light* light = g.points[slot].light;
    lights.pointPositionRange[slot] = {light->transform()->position(), light->range()};
    lights.pointColor[slot] = light->color() * light->intensity();
  }
  return lights;
}

static_assert(RendererGpu::kPointLightTiers.back() == Renderer::kMaxPointLights);

// The smallest light tier that holds `pointCount` lights.
size_t LightTier(int pointCount) {
  size_t tier = 0;
  while (RendererGpu::kPointLightTiers[tier] < pointCount) ++tier;
  return tier;
}

// `slots` is the point lights the program was built for; those past the frame's count are
// left dark and out of reach (GatherLights fills them so).
void UseLitProgram(GLuint program, const SceneView& view, const SceneLights& lights, int slots) {
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  glUseProgram(program);
  glUniformMatrix4fv(at("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(at("uCamera"), 1, glm::value_ptr(view.eye));
  glUniform3fv(at("uAmbient"), 1, glm::value_ptr(view.settings.ambient));
  glUniform3fv(at("uSunDirection"), 1, glm::value_ptr(lights.sunDirection));
  glUniform3fv(at("uSunColor"), 1, glm::value_ptr(lights.sunColor));
  if (slots > 0) {
    glUniform4fv(at("uPointPositionRange"), slots, glm::value_ptr(lights.pointPositionRange[0]));
    glUniform3fv(at("uPointColor"), slots, glm::value_ptr(lights.pointColor[0]));
  }
  glUniform3fv(at("uFog"), 1, glm::value_ptr(view.fog));
  glUniform3fv(at("uFogColor"), 1, glm::value_ptr(view.settings.fogColor));
}

// One instanced draw of a batch's list.
void DrawBatch(RendererGpu& g, PrimitiveKind kind, const std::vector<MeshInstance>& list,
               RenderStats& stats) {
  const RendererGpu::Mesh& mesh = g.meshes[static_cast<size_t>(kind)];
  // Orphan the buffer each draw so the driver never stalls on the previous list's data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(MeshInstance)),
               list.data(), GL_STREAM_DRAW);
  glBindVertexArray(mesh.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(list.size()));
  ++stats.drawCalls;
  stats.triangles += mesh.indexCount / 3 * static_cast<int>(list.size());
}

// Opaque primitives, depth tested and written, back faces culled; no shadows. A depth-only
// pass first was tried and costs more on a software rasteriser than the overdraw it saves.
void DrawLitMeshes(RendererGpu& g, const SceneView& view, const SceneLights& lights,
                   RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise about their normals in the left-handed world, which shows
  // on screen as clockwise.
  glFrontFace(GL_CW);
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
  const size_t tier = LightTier(lights.pointCount);
  for (int p = 0; p < kProceduralTextureCount; ++p) {
    bool programInUse = false;
    for (int k = 0; k < kPrimitiveKindCount; ++k) {
      const auto kind = static_cast<PrimitiveKind>(k);
      const auto& list =
          g.instances[RendererGpu::BatchSlot(kind, static_cast<ProceduralTexture>(p))];
      if (list.empty()) continue;
      if (!programInUse) {
        UseLitProgram(g.lit[RendererGpu::LitSlot(static_cast<ProceduralTexture>(p), tier)], view,
                      lights, RendererGpu::kPointLightTiers[tier]);
        programInUse = true;
      }
      DrawBatch(g, kind, list, stats);
      stats.meshInstances += static_cast<int>(list.size());
    }
  }
}

// Live particles and billboards, split by how they blend.
void GatherParticlesAndBillboards(RendererGpu& g) {
  g.additive.clear();
  g.alpha.clear();
  for (const ParticleSystem* system : RenderRegistry::List<ParticleSystem>()) {
    auto& out = system->settings().blend == ParticleBlend::Additive ? g.additive : g.alpha;
    for (int i = 0; i < system->aliveCount(); ++i) {
      const ParticleSystem::Particle& p = system->particle(i);
      out.push_back({{p.position, system->SizeOf(p)}, system->ColorOf(p), p.rotation});
    }
  }
  for (const Billboard* billboard : RenderRegistry::List<Billboard>()) {
    auto& out = billboard->blend() == ParticleBlend::Additive ? g.additive : g.alpha;
    out.push_back(
        {{billboard->transform()->position(), billboard->size()}, billboard->color(), 0.f});
  }
}

void UseParticleProgram(GLuint program, const SceneView& view, const glm::mat4& cameraWorld) {
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  const glm::vec3 right = glm::vec3(cameraWorld[0]), up = glm::vec3(cameraWorld[1]);
  glUseProgram(program);
  glUniformMatrix4fv(at("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(at("uRight"), 1, glm::value_ptr(right));
  glUniform3fv(at("uUp"), 1, glm::value_ptr(up));
  glUniform3fv(at("uCamera"), 1, glm::value_ptr(view.eye));
  glUniform3fv(at("uFog"), 1, glm::value_ptr(view.fog));
  glUniform3fv(at("uFogColor"), 1, glm::value_ptr(view.settings.fogColor));
}

// Camera-facing quads over the opaque scene: tested against its depth, never writing it.
void DrawParticles(RendererGpu& g, const SceneView& view, RenderStats& stats) {
  if (g.additive.empty() && g.alpha.empty()) return;
  const glm::mat4 cameraWorld = glm::inverse(view.view);
  const glm::vec3 forward = glm::vec3(cameraWorld[2]);
  // Blended smoke must go far to near or near puffs vanish behind far ones; light adds up
  // in any order.
  std::sort(g.alpha.begin(), g.alpha.end(), [&](const auto& a, const auto& b) {
    return glm::dot(glm::vec3(a.positionSize) - view.eye, forward) >
           glm::dot(glm::vec3(b.positionSize) - view.eye, forward);
  });
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  UseParticleProgram(g.particle, view, cameraWorld);
  glBindVertexArray(g.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
  // Smoke first, then light on top of it.
  for (int pass = 0; pass < 2; ++pass) {
    const auto& list = pass == 0 ? g.alpha : g.additive;
    if (list.empty()) continue;
    if (pass == 0)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_ONE, GL_ONE);
    glUniform1i(glGetUniformLocation(g.particle, "uAdditive"), pass);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleInstance)),
                 list.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.particles += static_cast<int>(list.size());
    stats.triangles += 2 * static_cast<int>(list.size());
  }
  glDepthMask(GL_TRUE);
}

}  // namespace

void Renderer::DrawScene(int width, int height) {
  RendererGpu& g = *m_Gpu;
  const Camera* camera = Camera::main();
  g.haveCamera = camera != nullptr;
  if (camera == nullptr) return;
  const SceneView view = MakeSceneView(*camera, width, height);
  g.viewProjection = view.viewProjection;

  GatherVisibleMeshes(g, view, m_Stats);
  SortNearToFar(g);
  const SceneLights lights = GatherLights(g, view.eye);
  m_Stats.pointLights = lights.pointCount;
  DrawLitMeshes(g, view, lights, m_Stats);

  GatherParticlesAndBillboards(g);
  DrawParticles(g, view, m_Stats);
}

}  // namespace engine
