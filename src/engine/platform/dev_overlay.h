#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

class Engine;
class FrameTimeStats;
struct RenderStats;

/// Lines of text a section of the overlay writes each time it is drawn, into fixed storage:
/// lines past the capacity, and characters past a line's width, are dropped.
class DevOverlayLines {
 public:
  static constexpr std::size_t kMaxLines = 160;
  static constexpr std::size_t kLineWidth = 120;  // characters

  /// Appends one line, formatted like printf.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::size_t count() const { return m_Count; }
  const char* line(std::size_t index) const { return m_Lines[index].data(); }
  void Clear() { m_Count = 0; }

 private:
  std::array<std::array<char, kLineWidth>, kMaxLines> m_Lines{};
  std::size_t m_Count = 0;
};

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

  /// Writes a section's lines; called on the main thread each frame the overlay is drawn.
  using SectionWriter = void (*)(DevOverlayLines& lines);
  /// Adds a titled section below the figures, the program's own state (which knows nothing of
  /// the engine's). Sections show in the order added.
  void AddSection(std::string_view title, SectionWriter writer);

 private:
  bool m_Ready = false;
  bool m_Visible = false;
  glm::vec2 m_Size = kFirstSize;  // window points, as last drawn
  std::vector<Rect> m_Occupied;   // kept between frames so it stops allocating
  std::vector<Rect> m_Controls;   // the touchable part of m_Occupied
  struct Section {
    std::string_view title;  // a literal: it outlives the overlay
    SectionWriter writer;
  };
  std::vector<Section> m_Sections;
  DevOverlayLines m_Lines;
};

}  // namespace engine
