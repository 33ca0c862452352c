#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/ui_batch.h"

namespace engine {

struct RendererGpu;

/// What the last frame cost, for the developer overlay.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshInstances = 0;  // primitives drawn, model parts included
  int culled = 0;         // primitives skipped as outside the view
  int particles = 0;      // particles and billboards
  int pointLights = 0;    // point lights used (nearest the camera)
};

/// Draws the scene with OpenGL 3.3 core: every enabled MeshRenderer and ModelRenderer, lit by
/// the first directional Light, the point lights nearest the camera and the ambient of
/// RenderSettings, with linear fog; then particles and billboards; then the 2-D batch. Opaque
/// primitives are grouped by mesh and drawn instanced, so a frame costs a handful of draw
/// calls. World layers of the 2-D batch (world-space canvases) are drawn in the scene, hidden
/// by what stands in front of them. Reads scene state only: rendering never changes what a tick
/// does. Main thread only, with the GL context current from Init to Shutdown.
class Renderer {
 public:
  static constexpr int kMaxPointLights = 8;
  using UiDrawer = std::function<void(UiBatch&)>;
  using DrawerId = int;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The renderer between Init and Shutdown, or nullptr (always nullptr headless).
  static Renderer* Current() { return s_Current; }

  /// Builds shaders, meshes and textures in the current GL context and loads the interface
  /// font (`fontPath`, or the default font when empty; a missing font only disables text).
  /// False (logged) when the context cannot run the shaders.
  bool Init(std::string_view fontPath = {});
  /// Frees GL objects; the context must still be current. Called by the destructor.
  void Shutdown();

  /// Draws one frame into the default framebuffer of `width` x `height` pixels. Without a
  /// camera the screen shows the clear colour and the interface only.
  void Render(int width, int height);
  /// Reads the default framebuffer back as RGBA8, bottom row first. False when not
  /// initialised or the size is not positive.
  bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

  /// Interface drawers run every frame, in the order added, after the 3-D scene.
  DrawerId AddUiDrawer(UiDrawer drawer);
  bool RemoveUiDrawer(DrawerId id);

  UiBatch& ui() { return m_Ui; }
  FontAtlas& font() { return m_Font; }
  const RenderStats& stats() const { return m_Stats; }

  static constexpr float kMinRenderScale = 0.5f;
  /// The share of the window's pixels, per side, the 3-D scene is drawn at before it is
  /// stretched to the window; the interface is always drawn at full size. A phone's few slow
  /// cores cannot shade every pixel of a dense screen. Clamped to kMinRenderScale..1.
  void SetRenderScale(float scale);
  float renderScale() const { return m_RenderScale; }

 private:
  void DrawScene(int width, int height);
  /// The batch's vertices and the glyph atlas, once per frame before either layer is drawn.
  void UploadUi();
  void DrawWorldUi();
  void DrawScreenUi(int width, int height);

  static inline Renderer* s_Current = nullptr;

  std::unique_ptr<RendererGpu> m_Gpu;
  FontAtlas m_Font;
  UiBatch m_Ui;
  std::vector<std::pair<DrawerId, UiDrawer>> m_Drawers;
  DrawerId m_NextDrawerId = 1;
  RenderStats m_Stats;
  float m_RenderScale = 1.f;
};

}  // namespace engine
