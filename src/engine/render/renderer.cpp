#include "engine/render/renderer.h"

#include <algorithm>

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

}  // namespace engine
