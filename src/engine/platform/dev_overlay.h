#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

class Engine;
class FrameTimeStats;
struct RenderStats;

/// The developer overlay (Dear ImGui): frame time graph, frames per second, draw calls and
/// entity counts. Hidden by default; the window host toggles it with F3. It stands where it
/// hides none of the interface's visible widgets (the touch controls above all), moving when
/// they or the window change. Needs the window's GL context; only the window host creates one.
class DevOverlay {
 public:
  /// About the overlay's size (window points), used to place it until it has drawn once.
  static constexpr glm::vec2 kFirstSize{280.f, 170.f};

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
  glm::vec2 m_Size = kFirstSize;  // window points, as last drawn
  std::vector<Rect> m_Occupied;   // kept between frames so it stops allocating
};

}  // namespace engine
