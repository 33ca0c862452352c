#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <GL/glew.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissive;
layout(location = 11) in vec2 iTexture;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vEmissive;
flat out vec2 vTexture;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  vEmissive = iEmissive;
  vTexture = iTexture;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmissive;
flat in vec2 vTexture;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                 mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                 mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
float Pattern(int kind, vec3 p, vec3 n) {
  // Nudge off the surface so faces exactly on a cell boundary do not flicker.
  p = p / max(vTexture.x, 0.001) - n * 0.01;
  if (kind == 1) {
    vec3 c = floor(p);
    return mod(c.x + c.y + c.z, 2.0) < 0.5 ? 1.0 : 0.55;
  }
  if (kind == 2) return fract((p.x + p.y + p.z) * 0.5) < 0.5 ? 1.0 : 0.2;
  if (kind == 3) return 0.55 + 0.3 * Noise(p * 4.0) + 0.15 * Noise(p * 16.0);
  if (kind == 4) {
    float board = fract(p.y);
    float seam = smoothstep(0.0, 0.06, board) * smoothstep(1.0, 0.94, board);
    return (0.6 + 0.4 * seam) * (0.85 + 0.15 * Noise(vec3(p.x * 6.0, floor(p.y), p.z * 6.0)));
  }
  return 1.0;
}
void main() {
  vec3 n = normalize(vNormal);
  int kind = int(vEmissive.w + 0.5);
  float pattern = kind == 0 ? 1.0 : mix(1.0, Pattern(kind, vWorld, n), vTexture.y);
  vec3 base = vColor.rgb * pattern;
  // Sky above, ground bounce below: greybox faces stay readable in shade.
  vec3 light = uAmbient * (0.85 + 0.15 * n.y);
  light += uSunColor * max(dot(n, -uSunDirection), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / uPointPositionRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * fall * fall * max(dot(n, toLight / max(d, 1e-4)), 0.0);
  }
  vec3 color = base * light + vEmissive.rgb;
  float fog = uFog.z > 0.5 ? clamp((distance(uCamera, vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
  oColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  float c = cos(iRotation), s = sin(iRotation);
  vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 world = iPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * iPositionSize.w * 0.5;
  vCorner = aCorner;
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform int uAdditive;
uniform vec3 uCamera;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * smoothstep(1.0, 0.25, r);
  if (a <= 0.002) discard;
  float fog = uFog.z > 0.5 ? clamp((distance(uCamera, vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
  if (uAdditive == 1) {
    oColor = vec4(vColor.rgb * a * (1.0 - fog), 1.0);
  } else {
    // Smoke is matter: far away it takes the fog colour rather than vanishing.
    oColor = vec4(mix(vColor.rgb, uFogColor, fog * 0.6), a);
  }
}
)";

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 oColor;
void main() {
  // 0: a picture; 1: glyph coverage in the red channel; 2: a plain fill, with no texture read,
  // which is most of the interface and the dearest part of it on a software rasteriser.
  if (uCoverage == 2) {
    oColor = vColor;
    return;
  }
  vec4 t = texture(uTexture, vUv);
  oColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

struct MeshInstance {
  glm::mat4 model;
  glm::vec3 normal0, normal1, normal2;
  glm::vec4 color;
  glm::vec4 emissive;  // w: procedural texture kind
  glm::vec2 texture;   // scale, strength
};

struct ParticleInstance {
  glm::vec4 positionSize;
  glm::vec4 color;
  float rotation;
};

GLuint Compile(GLenum type, const char* source, const char* name) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Errorf("renderer: %s shader does not compile: %s", name, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment, const char* name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
  if (vs == 0 || fs == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Errorf("renderer: %s shader does not link: %s", name, log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint MakeTexture(GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void InstanceAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  glVertexAttribDivisor(index, 1);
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

}  // namespace

struct Renderer::Gpu {
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  GLuint lit = 0, particle = 0, ui = 0;
  std::array<Mesh, kPrimitiveKindCount> meshes{};
  GLuint instanceBuffer = 0;
  GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
  GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
  GLuint whiteTexture = 0, atlasTexture = 0;
  struct UiTexture {
    GLuint id = 0;
    std::uint32_t revision = 0;
  };
  std::vector<UiTexture> uiTextures;  // index = TextureId - 2
  bool haveCamera = false;            // this frame's scene had a camera
  glm::mat4 viewProjection{1.f};      // of this frame's camera

  std::array<std::vector<MeshInstance>, kPrimitiveKindCount> instances;
  std::vector<ParticleInstance> additive, alpha;
  struct PointCandidate {
    float distance;
    const Light* light;
  };
  std::vector<PointCandidate> points;
};

Renderer::Renderer() : m_Gpu(std::make_unique<Gpu>()) {
  m_Ui.SetFont(&m_Font);
}

Renderer::~Renderer() {
  Shutdown();
}

bool Renderer::Init(std::string_view fontPath) {
  Gpu& g = *m_Gpu;
  g.lit = Link(kLitVertex, kLitFragment, "lit");
  g.particle = Link(kParticleVertex, kParticleFragment, "particle");
  g.ui = Link(kUiVertex, kUiFragment, "interface");
  if (g.lit == 0 || g.particle == 0 || g.ui == 0) {
    Shutdown();
    return false;
  }

  glGenBuffers(1, &g.instanceBuffer);
  MeshData data;
  for (int k = 0; k < kPrimitiveKindCount; ++k) {
    BuildPrimitiveMesh(static_cast<PrimitiveKind>(k), data);
    Gpu::Mesh& mesh = g.meshes[static_cast<size_t>(k)];
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (GLuint c = 0; c < 4; ++c)
      InstanceAttribute(2 + c, 4, stride, offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
    InstanceAttribute(6, 3, stride, offsetof(MeshInstance, normal0));
    InstanceAttribute(7, 3, stride, offsetof(MeshInstance, normal1));
    InstanceAttribute(8, 3, stride, offsetof(MeshInstance, normal2));
    InstanceAttribute(9, 4, stride, offsetof(MeshInstance, color));
    InstanceAttribute(10, 4, stride, offsetof(MeshInstance, emissive));
    InstanceAttribute(11, 2, stride, offsetof(MeshInstance, texture));
  }

  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &g.particleVao);
  glBindVertexArray(g.particleVao);
  glGenBuffers(1, &g.particleCorners);
  glBindBuffer(GL_ARRAY_BUFFER, g.particleCorners);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &g.particleBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
  constexpr auto pstride = static_cast<GLsizei>(sizeof(ParticleInstance));
  InstanceAttribute(1, 4, pstride, offsetof(ParticleInstance, positionSize));
  InstanceAttribute(2, 4, pstride, offsetof(ParticleInstance, color));
  InstanceAttribute(3, 1, pstride, offsetof(ParticleInstance, rotation));

  glGenVertexArrays(1, &g.uiVao);
  glBindVertexArray(g.uiVao);
  glGenBuffers(1, &g.uiVertices);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVertices);
  glGenBuffers(1, &g.uiIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIndices);
  constexpr auto ustride = static_cast<GLsizei>(sizeof(UiBatch::Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride,
                        reinterpret_cast<void*>(offsetof(UiBatch::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride,
                        reinterpret_cast<void*>(offsetof(UiBatch::Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ustride,
                        reinterpret_cast<void*>(offsetof(UiBatch::Vertex, color)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  g.whiteTexture = MakeTexture(GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  m_Font.Load(fontPath);
  g.atlasTexture = MakeTexture(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);

  for (auto& list : g.instances) list.reserve(1024);
  g.additive.reserve(1024);
  g.alpha.reserve(4096);
  g.points.reserve(64);
  s_Current = this;
  return true;
}

void Renderer::Shutdown() {
  if (!m_Gpu) return;
  Gpu& g = *m_Gpu;
  if (g.lit == 0 && g.particle == 0 && g.ui == 0 && g.whiteTexture == 0) return;
  glDeleteProgram(g.lit);
  glDeleteProgram(g.particle);
  glDeleteProgram(g.ui);
  for (Gpu::Mesh& mesh : g.meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
  }
  glDeleteBuffers(1, &g.instanceBuffer);
  glDeleteVertexArrays(1, &g.particleVao);
  glDeleteBuffers(1, &g.particleCorners);
  glDeleteBuffers(1, &g.particleBuffer);
  glDeleteVertexArrays(1, &g.uiVao);
  glDeleteBuffers(1, &g.uiVertices);
  glDeleteBuffers(1, &g.uiIndices);
  glDeleteTextures(1, &g.whiteTexture);
  glDeleteTextures(1, &g.atlasTexture);
  for (auto& t : g.uiTextures) glDeleteTextures(1, &t.id);
  *m_Gpu = Gpu{};
  if (s_Current == this) s_Current = nullptr;
}

Renderer::DrawerId Renderer::AddUiDrawer(UiDrawer drawer) {
  m_Drawers.emplace_back(m_NextDrawerId, std::move(drawer));
  return m_NextDrawerId++;
}

bool Renderer::RemoveUiDrawer(DrawerId id) {
  auto it = std::find_if(m_Drawers.begin(), m_Drawers.end(),
                         [id](const auto& entry) { return entry.first == id; });
  if (it == m_Drawers.end()) return false;
  m_Drawers.erase(it);
  return true;
}

void Renderer::Render(int width, int height) {
  m_Stats = {};
  if (m_Gpu->lit == 0 || width <= 0 || height <= 0) return;
  const RenderSettings& settings = RenderSettings::Current();
  glViewport(0, 0, width, height);
  glClearColor(settings.clearColor.r, settings.clearColor.g, settings.clearColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The interface is gathered first: its world layers are drawn inside the scene's depth.
  m_Ui.Begin(width, height);
  for (auto& [id, drawer] : m_Drawers) drawer(m_Ui);
  DrawScene(width, height);
  DrawUi(width, height);
  glBindVertexArray(0);
}

void Renderer::DrawScene(int width, int height) {
  Gpu& g = *m_Gpu;
  Camera* camera = Camera::main();
  g.haveCamera = camera != nullptr;
  if (camera == nullptr) return;
  const RenderSettings& settings = RenderSettings::Current();
  const glm::mat4 view = camera->ViewMatrix();
  const glm::mat4 viewProjection =
      camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * view;
  g.viewProjection = viewProjection;
  const glm::vec3 eye = camera->transform()->position();
  const glm::vec3 fog{settings.fogStart, settings.fogEnd, settings.fog ? 1.f : 0.f};

  for (auto& list : g.instances) list.clear();
  const Frustum frustum = Frustum::FromViewProjection(viewProjection);
  auto add = [&](PrimitiveKind kind, const glm::mat4& model, const Material& material) {
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    if (!frustum.IntersectsSphere(glm::vec3(model[3]), PrimitiveBoundingRadius(kind) * scale)) {
      ++m_Stats.culled;
      return;
    }
    g.instances[static_cast<size_t>(kind)].push_back(MakeInstance(model, material));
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

  glm::vec3 sunDirection{0.f, -1.f, 0.f}, sunColor{0.f};
  g.points.clear();
  bool haveSun = false;
  for (const Light* light : RenderRegistry::List<Light>()) {
    if (light->type() == LightType::Directional) {
      if (haveSun) continue;
      haveSun = true;
      sunDirection = light->transform()->Forward();
      sunColor = light->color() * light->intensity();
    } else {
      float d = glm::distance(eye, light->transform()->position()) - light->range();
      g.points.push_back({d, light});
    }
  }
  const int pointCount = std::min<int>(static_cast<int>(g.points.size()), kMaxPointLights);
  std::partial_sort(g.points.begin(), g.points.begin() + pointCount, g.points.end(),
                    [](const auto& a, const auto& b) { return a.distance < b.distance; });
  std::array<glm::vec4, kMaxPointLights> pointPositionRange{};
  std::array<glm::vec3, kMaxPointLights> pointColor{};
  for (int i = 0; i < pointCount; ++i) {
    const Light* light = g.points[static_cast<size_t>(i)].light;
    pointPositionRange[static_cast<size_t>(i)] = {light->transform()->position(), light->range()};
    pointColor[static_cast<size_t>(i)] = light->color() * light->intensity();
  }
  m_Stats.pointLights = pointCount;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise about their normals in the left-handed world, which shows
  // on screen as clockwise.
  glFrontFace(GL_CW);
  glUseProgram(g.lit);
  glUniformMatrix4fv(glGetUniformLocation(g.lit, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3fv(glGetUniformLocation(g.lit, "uCamera"), 1, glm::value_ptr(eye));
  glUniform3fv(glGetUniformLocation(g.lit, "uAmbient"), 1, glm::value_ptr(settings.ambient));
  glUniform3fv(glGetUniformLocation(g.lit, "uSunDirection"), 1, glm::value_ptr(sunDirection));
  glUniform3fv(glGetUniformLocation(g.lit, "uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform1i(glGetUniformLocation(g.lit, "uPointCount"), pointCount);
  glUniform4fv(glGetUniformLocation(g.lit, "uPointPositionRange"), kMaxPointLights,
               glm::value_ptr(pointPositionRange[0]));
  glUniform3fv(glGetUniformLocation(g.lit, "uPointColor"), kMaxPointLights,
               glm::value_ptr(pointColor[0]));
  glUniform3fv(glGetUniformLocation(g.lit, "uFog"), 1, glm::value_ptr(fog));
  glUniform3fv(glGetUniformLocation(g.lit, "uFogColor"), 1, glm::value_ptr(settings.fogColor));
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
  for (int k = 0; k < kPrimitiveKindCount; ++k) {
    const auto& list = g.instances[static_cast<size_t>(k)];
    if (list.empty()) continue;
    const Gpu::Mesh& mesh = g.meshes[static_cast<size_t>(k)];
    // Orphan the buffer each draw so the driver never stalls on the previous kind's data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(MeshInstance)),
                 list.data(), GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
    ++m_Stats.drawCalls;
    m_Stats.meshInstances += static_cast<int>(list.size());
    m_Stats.triangles += mesh.indexCount / 3 * static_cast<int>(list.size());
  }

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
  if (!g.additive.empty() || !g.alpha.empty()) {
    const glm::mat4 cameraWorld = glm::inverse(view);
    const glm::vec3 right = glm::vec3(cameraWorld[0]), up = glm::vec3(cameraWorld[1]);
    const glm::vec3 forward = glm::vec3(cameraWorld[2]);
    // Blended smoke must go far to near or near puffs vanish behind far ones; light adds up
    // in any order.
    std::sort(g.alpha.begin(), g.alpha.end(), [&](const auto& a, const auto& b) {
      return glm::dot(glm::vec3(a.positionSize) - eye, forward) >
             glm::dot(glm::vec3(b.positionSize) - eye, forward);
    });
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(g.particle);
    glUniformMatrix4fv(glGetUniformLocation(g.particle, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(g.particle, "uRight"), 1, glm::value_ptr(right));
    glUniform3fv(glGetUniformLocation(g.particle, "uUp"), 1, glm::value_ptr(up));
    glUniform3fv(glGetUniformLocation(g.particle, "uCamera"), 1, glm::value_ptr(eye));
    glUniform3fv(glGetUniformLocation(g.particle, "uFog"), 1, glm::value_ptr(fog));
    glUniform3fv(glGetUniformLocation(g.particle, "uFogColor"), 1,
                 glm::value_ptr(settings.fogColor));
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
      ++m_Stats.drawCalls;
      m_Stats.particles += static_cast<int>(list.size());
      m_Stats.triangles += 2 * static_cast<int>(list.size());
    }
    glDepthMask(GL_TRUE);
  }
}

void Renderer::DrawUi(int width, int height) {
  Gpu& g = *m_Gpu;
  if (m_Ui.commands().empty()) return;

  if (m_Font.loaded()) {
    // New glyphs fill shelves top-down, so the changed band is usually a few rows.
    if (auto [first, last] = m_Font.TakeDirtyRows(); first < last) {
      glBindTexture(GL_TEXTURE_2D, g.atlasTexture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kAtlasSize, last - first, GL_RED,
                      GL_UNSIGNED_BYTE,
                      m_Font.pixels().data() + static_cast<size_t>(first) * FontAtlas::kAtlasSize);
    }
  }

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.ui);
  glUniform1i(glGetUniformLocation(g.ui, "uTexture"), 0);
  const GLint coverage = glGetUniformLocation(g.ui, "uCoverage");
  const GLint transform = glGetUniformLocation(g.ui, "uTransform");
  // Pixels with the origin at the bottom-left map straight onto OpenGL's window axes.
  const glm::mat4 screen =
      glm::translate(glm::mat4(1.f), glm::vec3(-1.f, -1.f, 0.f)) *
      glm::scale(glm::mat4(1.f),
                 glm::vec3(2.f / static_cast<float>(width), 2.f / static_cast<float>(height), 1.f));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVertices);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m_Ui.vertices().size() * sizeof(UiBatch::Vertex)),
               m_Ui.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m_Ui.indices().size() * sizeof(std::uint32_t)),
               m_Ui.indices().data(), GL_STREAM_DRAW);
  // World layers first, tested against the scene's depth but not writing it, so they hide
  // behind walls without hiding each other; then the screen on top of everything.
  for (int pass = 0; pass < 2; ++pass) {
    const bool world = pass == 0;
    if (world && (!g.haveCamera || m_Ui.worldLayers().empty())) continue;
    if (world) {
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
      glUniformMatrix4fv(transform, 1, GL_FALSE, glm::value_ptr(screen));
    }
    for (const UiBatch::Command& command : m_Ui.commands()) {
      if ((command.layer != 0) != world) continue;
      if (world) {
        if (command.layer > m_Ui.worldLayers().size()) continue;
        const glm::mat4 toClip = g.viewProjection * m_Ui.worldLayers()[command.layer - 1];
        glUniformMatrix4fv(transform, 1, GL_FALSE, glm::value_ptr(toClip));
      }
      GLuint texture = g.whiteTexture;
      bool isCoverage = false;
      if (command.texture == kFontAtlasTexture) {
        texture = g.atlasTexture;
        isCoverage = true;
      } else if (const UiBatch::Texture* source = m_Ui.texture(command.texture)) {
        size_t slot = command.texture - 2;
        if (g.uiTextures.size() <= slot) g.uiTextures.resize(slot + 1);
        Gpu::UiTexture& t = g.uiTextures[slot];
        if (t.id == 0) t.id = MakeTexture(GL_LINEAR);
        if (t.revision != source->revision) {
          glBindTexture(GL_TEXTURE_2D, t.id);
          glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, source->rgba.data());
          t.revision = source->revision;
        }
        texture = t.id;
      }
      glBindTexture(GL_TEXTURE_2D, texture);
      glUniform1i(coverage, isCoverage ? 1 : texture == g.whiteTexture ? 2 : 0);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(command.firstIndex * sizeof(std::uint32_t)));
      ++m_Stats.drawCalls;
      m_Stats.triangles += static_cast<int>(command.indexCount / 3);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

bool Renderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
  if (m_Gpu->lit == 0 || width <= 0 || height <= 0) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // Blended smoke and interface leave partial alpha in the framebuffer; the picture on screen
  // is opaque, so the file is too.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
