/*
 * Creates, resizes and deletes the GL objects the renderer draws with. The programs are linked
 * first, then vertex arrays record which buffer and offset feeds each shader input, so a draw only
 * has to bind the array and refill the streamed buffers. The off-screen scene target is made
 * later, when a frame first asks for a reduced size. Release deletes all of it and resets the
 * struct, after which setup can start again from LinkPrograms.
 */
#include "engine/render/renderer_gpu.h"
#include "engine/base/log.h"

#include <cstddef>
#include <string>

#include "engine/render/font_atlas.h"
#include "engine/render/gl_helpers.h"
#include "engine/render/shader_sources.h"
#include "engine/render/ui_batch.h"

namespace engine {

namespace {

// Leaves the mesh's vertex array bound on return; BindMeshInstanceAttributes relies on that to add
// the instance inputs to the same array.
void UploadMesh(const MeshData& data, RendererGpu::Mesh& mesh) {
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  VertexAttribute(0, 3, stride, offsetof(MeshVertex, position));
  VertexAttribute(1, 3, stride, offsetof(MeshVertex, normal));
  glGenBuffers(1, &mesh.indices);
  // The index buffer binding is stored in the bound vertex array, so this must come after
  // glBindVertexArray and must not be undone while the array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
}

// Every primitive's vertex array reads its instances from the one shared instance buffer.
void BindMeshInstanceAttributes(GLuint instanceBuffer) {
  // Each attribute remembers the buffer bound to GL_ARRAY_BUFFER when it is set up, so the
  // instance buffer has to replace the mesh's vertex buffer here. Refilling that buffer later
  // needs no new attribute calls.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  // A mat4 input takes four consecutive locations, one per column: column 2 goes to location 4, 32
  // bytes into the matrix. The normal columns therefore start at location 6.
  for (GLuint c = 0; c < 4; ++c)
    InstanceAttribute(2 + c, 4, stride, offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
  InstanceAttribute(6, 3, stride, offsetof(MeshInstance, normal0));
  InstanceAttribute(7, 3, stride, offsetof(MeshInstance, normal1));
  InstanceAttribute(8, 3, stride, offsetof(MeshInstance, normal2));
  InstanceAttribute(9, 4, stride, offsetof(MeshInstance, color));
  InstanceAttribute(10, 4, stride, offsetof(MeshInstance, emissive));
  InstanceAttribute(11, 2, stride, offsetof(MeshInstance, texture));
}

void BuildPrimitiveMeshes(RendererGpu& g) {
  // Must exist before the loop, since every mesh's vertex array records this buffer's name. It
  // gets its storage only when a batch is drawn.
  glGenBuffers(1, &g.instanceBuffer);
  MeshData data;
  for (int k = 0; k < kPrimitiveKindCount; ++k) {
    BuildPrimitiveMesh(static_cast<PrimitiveKind>(k), data);
    UploadMesh(data, g.meshes[static_cast<size_t>(k)]);
    BindMeshInstanceAttributes(g.instanceBuffer);
  }
}

void BuildParticleQuad(RendererGpu& g) {
  // Two triangles given as six plain corners, because the particle pass draws without an index
  // buffer and asks for exactly 6 vertices per instance.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &g.particleVao);
  glBindVertexArray(g.particleVao);
  glGenBuffers(1, &g.particleCorners);
  glBindBuffer(GL_ARRAY_BUFFER, g.particleCorners);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  VertexAttribute(0, 2, static_cast<GLsizei>(2 * sizeof(float)), 0);
  glGenBuffers(1, &g.particleBuffer);
  // Location 0 keeps reading the corners after this rebind; only the attributes set up below take
  // their data from the instance buffer.
  glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  InstanceAttribute(1, 4, stride, offsetof(ParticleInstance, positionSize));
  InstanceAttribute(2, 4, stride, offsetof(ParticleInstance, color));
  InstanceAttribute(3, 1, stride, offsetof(ParticleInstance, rotation));
}

void BuildUiBuffers(RendererGpu& g) {
  glGenVertexArrays(1, &g.uiVao);
  glBindVertexArray(g.uiVao);
  glGenBuffers(1, &g.uiVertices);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVertices);
  glGenBuffers(1, &g.uiIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIndices);
  constexpr auto stride = static_cast<GLsizei>(sizeof(UiBatch::Vertex));
  VertexAttribute(0, 2, stride, offsetof(UiBatch::Vertex, position));
  VertexAttribute(1, 2, stride, offsetof(UiBatch::Vertex, uv));
  glEnableVertexAttribArray(2);
  // Colour bytes are normalised on the way to the shader, so 255 arrives as 1.0 and 0 as 0.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiBatch::Vertex, color)));
}

}  // namespace

bool RendererGpu::LinkPrograms() {
  namespace src = shader_sources;
  const char* header = src::Header(CurrentDialect());
  bool linked = true;
  // Builds one lit program for each pairing of light tier and pattern. Both numbers are fixed by
  // the defines put in front of the source, so a frame picks its program by slot instead of
  // setting them as uniforms.
  for (size_t tier = 0; tier < kPointLightTiers.size(); ++tier) {
    for (int pattern = 0; pattern < kProceduralTextureCount; ++pattern) {
      const std::string variant = std::string(header) + "#define PATTERN " +
                                  std::to_string(pattern) + "\n#define POINT_LIGHTS " +
                                  std::to_string(kPointLightTiers[tier]) + "\n";
      GLuint& program = lit[LitSlot(static_cast<ProceduralTexture>(pattern), tier)];
      program = LinkProgram(variant.c_str(), src::kLitVertex, src::kLitFragment, "lit");
      // The loop goes on after a failure, so the remaining variants are still tried; a failed one
      // leaves 0 in its slot.
      linked = linked && program != 0;
    }
  }
  particle = LinkProgram(header, src::kParticleVertex, src::kParticleFragment, "particle");
  ui = LinkProgram(header, src::kUiVertex, src::kUiFragment, "interface");
  return linked && particle != 0 && ui != 0;
}

void RendererGpu::BuildBuffers() {
  BuildPrimitiveMeshes(*this);
  BuildParticleQuad(*this);
  BuildUiBuffers(*this);
  // Unbinding keeps a later index buffer bind from changing the interface's vertex array, the last
  // one set up.
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture = MakeTexture(GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

void RendererGpu::BuildAtlasTexture() {
  // The new texture has to be left bound by MakeTexture, as the call that allocates its storage
  // works on the current binding. No pixels are passed, so the contents are undefined until glyph
  // rows are uploaded.
  atlasTexture = MakeTexture(GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
}

void RendererGpu::ReserveFrameLists() {
  for (auto& list : instances) list.reserve(1024);
  for (auto& list : instanceDepths) list.reserve(1024);
  drawOrder.reserve(1024);
  sorted.reserve(1024);
  additive.reserve(1024);
  alpha.reserve(4096);
  points.reserve(64);
}

bool RendererGpu::EnsureSceneTarget(int width, int height) {
  // A refusal holds until Release resets the flag, so the driver is not asked again and the error
  // is not logged every frame.
  if (sceneTargetRefused) return false;
  // At 1280x720 and scale 0.75 the first frame allocates 960x540 and later frames return here. A
  // new size keeps the same GL names and only replaces their storage.
  if (sceneFramebuffer != 0 && sceneWidth == width && sceneHeight == height) return true;
  if (sceneFramebuffer == 0) {
    glGenFramebuffers(1, &sceneFramebuffer);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The window's framebuffer is bound again on success as well, so the caller has to bind the
  // scene target itself.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("renderer: the driver refused the scaled scene target; drawing at full size");
    sceneTargetRefused = true;
    return false;
  }
  sceneWidth = width;
  sceneHeight = height;
  return true;
}

// Vertex arrays and buffers are not checked: Init builds them only after every program has linked,
// so a nonzero program already stands for them.
bool RendererGpu::HoldsObjects() const {
  for (GLuint program : lit)
    if (program != 0) return true;
  return particle != 0 || ui != 0 || whiteTexture != 0;
}

// GL ignores the name 0 in these delete calls, so this also works after a setup that stopped
// halfway. The closing reset zeroes the names, which makes HoldsObjects false and keeps a second
// Shutdown from deleting anything.
void RendererGpu::Release() {
  for (GLuint program : lit) glDeleteProgram(program);
  glDeleteProgram(particle);
  glDeleteProgram(ui);
  for (Mesh& mesh : meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
  }
  glDeleteBuffers(1, &instanceBuffer);
  glDeleteVertexArrays(1, &particleVao);
  glDeleteBuffers(1, &particleCorners);
  glDeleteBuffers(1, &particleBuffer);
  glDeleteVertexArrays(1, &uiVao);
  glDeleteBuffers(1, &uiVertices);
  glDeleteBuffers(1, &uiIndices);
  glDeleteTextures(1, &whiteTexture);
  glDeleteTextures(1, &atlasTexture);
  // These were made one by one as frames first used each interface texture, so their number is not
  // known at setup.
  for (auto& t : uiTextures) glDeleteTextures(1, &t.id);
  glDeleteFramebuffers(1, &sceneFramebuffer);
  glDeleteRenderbuffers(1, &sceneColor);
  glDeleteRenderbuffers(1, &sceneDepth);
  *this = RendererGpu{};
}

}  // namespace engine
