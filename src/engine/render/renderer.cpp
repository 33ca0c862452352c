/*
 * Runs the renderer's life cycle and puts each frame together. Init has to succeed before Render
 * draws anything, and Shutdown gives the GL objects back. A frame collects the interface from the
 * drawers and uploads it, draws the scene and its world layers, at a reduced scale into an
 * off-screen target, and ends with the screen interface at window size.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "engine/render/render_settings.h"
#include "engine/render/renderer_gpu.h"

namespace engine {

Renderer::Renderer() : m_Gpu(std::make_unique<RendererGpu>()) {
  m_Ui.SetFont(&m_Font);
}

Renderer::~Renderer() {
  Shutdown();
}

bool Renderer::Init(std::string_view fontPath) {
  RendererGpu& g = *m_Gpu;
  if (!g.LinkPrograms()) {
    // Programs that linked before another failed are freed here; s_Current has not been set yet.
    Shutdown();
    return false;
  }
  g.BuildBuffers();
  m_Font.Load(fontPath);
  g.BuildAtlasTexture();
  g.ReserveFrameLists();
  s_Current = this;
  return true;
}

void Renderer::Shutdown() {
  if (!m_Gpu || !m_Gpu->HoldsObjects()) return;
  m_Gpu->Release();
  if (s_Current == this) s_Current = nullptr;
}

Renderer::DrawerId Renderer::AddUiDrawer(UiDrawer drawer) {
  m_Drawers.emplace_back(m_NextDrawerId, std::move(drawer));
  // Ids start at 1 and are not reused after a removal, so an old id cannot remove a later drawer.
  return m_NextDrawerId++;
}

bool Renderer::RemoveUiDrawer(DrawerId id) {
  auto it = std::find_if(m_Drawers.begin(), m_Drawers.end(),
                         [id](const auto& entry) { return entry.first == id; });
  if (it == m_Drawers.end()) return false;
  m_Drawers.erase(it);
  return true;
}

void Renderer::SetRenderScale(float scale) {
  // NaN would pass through clamp unchanged, so a non-finite scale becomes 1; 0.2 becomes 0.5.
  m_RenderScale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.f) : 1.f;
}

void Renderer::Render(int width, int height) {
  m_Stats = {};
  if (!m_Gpu->Ready() || width <= 0 || height <= 0) return;
  RendererGpu& g = *m_Gpu;
  const RenderSettings& settings = RenderSettings::Current();
  // The interface is gathered first: its world layers are drawn inside the scene's depth.
  m_Ui.Begin(width, height);
  for (auto& [id, drawer] : m_Drawers) drawer(m_Ui);
  UploadUi();

  const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * m_RenderScale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * m_RenderScale)));
  // At scale 1 the sizes match and no target is requested; a refused target also leaves this
  // false, and the scene goes straight to the window.
  const bool scaled = (sceneWidth != width || sceneHeight != height) &&
                      g.EnsureSceneTarget(sceneWidth, sceneHeight);
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFramebuffer);
  const int drawWidth = scaled ? sceneWidth : width;
  const int drawHeight = scaled ? sceneHeight : height;
  glViewport(0, 0, drawWidth, drawHeight);
  glClearColor(settings.clearColor.r, settings.clearColor.g, settings.clearColor.b, 1.f);
  // The clear obeys the depth mask, so a pass that turns depth writes off must turn them back on
  // before the next frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawScene(drawWidth, drawHeight);
  DrawWorldUi();
  if (scaled) {
    // Stretched with filtering into the window, where the interface is drawn sharp on top.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  DrawScreenUi(width, height);
  glBindVertexArray(0);
}

}  // namespace engine
