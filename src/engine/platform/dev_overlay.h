#pragma once

namespace engine {

class Engine;
class FrameTimeStats;
struct RenderStats;

/// The developer overlay (Dear ImGui): frame time graph, frames per second, draw calls and
/// entity counts. Hidden by default; the window host toggles it with F3. Needs the window's GL
/// context; only the window host creates one.
class DevOverlay {
 public:
  DevOverlay() = default;
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  /// `window` is the SDL_Window, `glContext` its SDL_GLContext. False (logged) on failure; the
  /// game runs on without the overlay.
  bool Init(void* window, void* glContext);
  void Shutdown();
  /// Feeds an SDL_Event; true when the overlay consumed it (only while visible).
  bool ProcessEvent(const void* sdlEvent);

  bool visible() const { return m_Visible; }
  void SetVisible(bool visible) { m_Visible = visible; }
  void Toggle() { m_Visible = !m_Visible; }

  /// Draws over the finished frame when visible.
  void Draw(const Engine& engine, const FrameTimeStats& frames, const RenderStats& render);

 private:
  bool m_Ready = false;
  bool m_Visible = false;
};

}  // namespace engine
