#include "engine/render/renderer.h"

#include <GL/glew.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_helpers.h"
#include "engine/render/renderer_gpu.h"

namespace engine {

namespace {

// How the interface program colours a quad.
enum class UiShading : GLint {
  Picture = 0,
  Coverage = 1,  // glyph coverage in the red channel
  Fill = 2,      // no texture read at all
};

struct UiTextureChoice {
  GLuint texture;
  UiShading shading;
};

void UploadDirtyGlyphRows(FontAtlas& font, GLuint atlasTexture) {
  if (!font.loaded()) return;
  // New glyphs fill shelves top-down, so the changed band is usually a few rows.
  if (auto [first, last] = font.TakeDirtyRows(); first < last) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kAtlasSize, last - first, GL_RED,
                    GL_UNSIGNED_BYTE,
                    font.pixels().data() + static_cast<size_t>(first) * FontAtlas::kAtlasSize);
  }
}

void UploadBatch(const RendererGpu& g, const UiBatch& ui) {
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVertices);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(ui.vertices().size() * sizeof(UiBatch::Vertex)),
               ui.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(ui.indices().size() * sizeof(std::uint32_t)),
               ui.indices().data(), GL_STREAM_DRAW);
}

// The GL texture of a batch texture, made on first use and uploaded again whenever the
// batch's copy has a newer revision.
GLuint SyncedUiTexture(RendererGpu& g, TextureId id, const UiBatch::Texture& source) {
  const size_t slot = id - 2;
  if (g.uiTextures.size() <= slot) g.uiTextures.resize(slot + 1);
  RendererGpu::UiTexture& t = g.uiTextures[slot];
  if (t.id == 0) t.id = MakeTexture(GL_LINEAR);
  if (t.revision != source.revision) {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width, source.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, source.rgba.data());
    t.revision = source.revision;
  }
  return t.id;
}

UiTextureChoice ChooseTexture(RendererGpu& g, const UiBatch& ui, TextureId id) {
  if (id == kFontAtlasTexture) return {g.atlasTexture, UiShading::Coverage};
  if (const UiBatch::Texture* source = ui.texture(id))
    return {SyncedUiTexture(g, id, *source), UiShading::Picture};
  // Plain fills are most of the interface and the dearest part of it on a software
  // rasteriser, so they skip the texture read.
  return {g.whiteTexture, UiShading::Fill};
}

// Pixels with the origin at the bottom-left map straight onto OpenGL's window axes.
glm::mat4 ScreenToClip(int width, int height) {
  return glm::translate(glm::mat4(1.f), glm::vec3(-1.f, -1.f, 0.f)) *
         glm::scale(glm::mat4(1.f), glm::vec3(2.f / static_cast<float>(width),
                                              2.f / static_cast<float>(height), 1.f));
}

struct UiProgram {
  GLint transform;
  GLint shading;
};

// The commands of the world layers (`world`) or of the screen, in the order they were added.
// World commands carry their own layer's transform; the screen's is set by the caller.
void DrawCommands(RendererGpu& g, const UiBatch& ui, const UiProgram& program, bool world,
                  RenderStats& stats) {
  for (const UiBatch::Command& command : ui.commands()) {
    if ((command.layer != 0) != world) continue;
    if (world) {
      if (command.layer > ui.worldLayers().size()) continue;
      const glm::mat4 toClip = g.viewProjection * ui.worldLayers()[command.layer - 1];
      glUniformMatrix4fv(program.transform, 1, GL_FALSE, glm::value_ptr(toClip));
    }
    const UiTextureChoice choice = ChooseTexture(g, ui, command.texture);
    glBindTexture(GL_TEXTURE_2D, choice.texture);
    glUniform1i(program.shading, static_cast<GLint>(choice.shading));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(command.firstIndex * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(command.indexCount / 3);
  }
}

}  // namespace

namespace {

UiProgram BeginUiPass(const RendererGpu& g) {
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.ui);
  glUniform1i(glGetUniformLocation(g.ui, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.uiVao);
  return {glGetUniformLocation(g.ui, "uTransform"), glGetUniformLocation(g.ui, "uCoverage")};
}

void EndUiPass() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void Renderer::UploadUi() {
  RendererGpu& g = *m_Gpu;
  if (m_Ui.commands().empty()) return;
  UploadDirtyGlyphRows(m_Font, g.atlasTexture);
  UploadBatch(g, m_Ui);
}

// World layers are tested against the scene's depth but do not write it, so they hide behind
// walls without hiding each other. They belong to the scene, and are drawn where it is.
void Renderer::DrawWorldUi() {
  RendererGpu& g = *m_Gpu;
  if (m_Ui.commands().empty() || !g.haveCamera || m_Ui.worldLayers().empty()) return;
  const UiProgram program = BeginUiPass(g);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  DrawCommands(g, m_Ui, program, true, m_Stats);
  EndUiPass();
}

// The screen's canvases, on top of everything at the window's own size.
void Renderer::DrawScreenUi(int width, int height) {
  RendererGpu& g = *m_Gpu;
  if (m_Ui.commands().empty()) return;
  const UiProgram program = BeginUiPass(g);
  glDisable(GL_DEPTH_TEST);
  glUniformMatrix4fv(program.transform, 1, GL_FALSE, glm::value_ptr(ScreenToClip(width, height)));
  DrawCommands(g, m_Ui, program, false, m_Stats);
  EndUiPass();
}

}  // namespace engine
