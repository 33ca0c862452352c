#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/input/sdl_gamepads.h"
#include "engine/platform/dev_overlay.h"
#include "engine/platform/fixed_step_clock.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/platform_event_queue.h"
#include "engine/render/frame_stats.h"
#include "engine/render/renderer.h"

namespace engine {

class Engine;

struct WindowSettings {
  int width = 1280;  // logical pixels; landscape 16:9
  int height = 720;
  std::string title = "Exfil";
  bool vsync = true;  // without it (or where the driver refuses), frames are paced by waiting
  int maxTicksPerFrame = 4;  // beyond this a stalled frame drops time
  std::string fontPath;      // empty = find WenQuanYi Micro Hei
  bool gles = false;         // an OpenGL ES 3.0 context, as a phone has, instead of GL 3.3 core
  float dotsPerInch = 0.f;   // the screen's density when the display does not say; 0 = ask it
  glm::vec4 safeAreaInsets{0.f};  // pixels kept clear at the left, top, right, bottom edges
  float renderScale = 1.f;        // share of the pixels per side the 3-D scene is drawn at
};

/// The SDL2 window with an OpenGL 3.3 core context (or OpenGL ES 3.0 when asked). Each display frame it polls events into
/// the PlatformEventQueue, runs the logic ticks that real time has made due (fixed step from
/// Engine::fixedStep(), each tick seeing the events of its slice of time), renders once and
/// swaps. The logic never sees the display rate. It hands each tick's events to the running
/// InputSystem, draws the interface's screen canvases, switches SDL's relative mouse mode to follow
/// InputSystem::mouseLook(), keeps ScreenMapping at the drawable size and installs the font's
/// metrics for text layout. Without vsync it waits after each frame for the display's next
/// one, so it draws at the display's rate rather than as fast as it can. Main thread only.
class WindowHost {
 public:
  explicit WindowHost(Engine& engine);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  /// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY). Opening can still
  /// fail; this only avoids trying where it cannot work.
  static bool DisplayNamed();

  /// Creates the window, context and renderer. False with error() set to a one-line reason;
  /// everything opened so far is closed again. A window only SDL's offscreen or dummy driver
  /// could give (no real display reachable) counts as a failure unless SDL_VIDEODRIVER asked
  /// for that driver.
  bool Open(const WindowSettings& settings);
  const std::string& error() const { return m_Error; }
  bool isOpen() const { return m_Window != nullptr; }

  /// Runs display frames until the window is closed, RequestClose is called or `maxTicks`
  /// logic ticks have run. Returns the ticks run.
  std::int64_t Run(std::optional<std::int64_t> maxTicks);
  /// One display frame; `tickBudget` caps the ticks it may run. Returns the ticks run, or -1
  /// once the window has been asked to close.
  int RunFrame(std::int64_t tickBudget);
  void RequestClose() { m_CloseRequested = true; }

  /// Draws the current state once more and writes it as a PNG: the picture of the last frame.
  /// False (logged) when nothing can be read back or the file cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path);

  Renderer& renderer() { return m_Renderer; }
  DevOverlay& overlay() { return m_Overlay; }
  PlatformEventQueue& events() { return m_Events; }
  const FrameTimeStats& frameTimes() const { return m_FrameTimes; }
  /// Milliseconds each frame kept the machine busy: its ticks, drawing and the swap, without
  /// the wait for the display's next frame.
  const FrameTimeStats& workTimes() const { return m_WorkTimes; }
  /// Starts both records afresh, for figures of one stretch of play (a raid, not its loading).
  void ResetFrameStats();
  /// Drawable size in physical pixels (differs from the window size on high-DPI screens).
  int drawableWidth() const { return m_DrawableWidth; }
  int drawableHeight() const { return m_DrawableHeight; }

 private:
  class AtlasMetrics;
  void Close();
  void PumpEvents();
  void DrawFrame();
  // Asks for vsync; without it, frames are paced to the display's refresh rate.
  void StartPacing(bool vsyncWanted);
  void WaitForNextDisplayFrame();

  Engine& m_Engine;
  void* m_Window = nullptr;     // SDL_Window
  void* m_GlContext = nullptr;  // SDL_GLContext
  bool m_SdlVideo = false;
  Renderer m_Renderer;
  DevOverlay m_Overlay;
  PlatformEventQueue m_Events;
  SdlGamepads m_Gamepads;  // the pads' sticks, buttons and motors
  std::unique_ptr<FixedStepClock> m_Clock;
  std::unique_ptr<FramePacer> m_Pacer;  // null while the swap itself waits for the display
  std::unique_ptr<AtlasMetrics> m_Metrics;
  FrameTimeStats m_FrameTimes;
  FrameTimeStats m_WorkTimes;
  std::uint64_t m_LastCounter = 0;
  Renderer::DrawerId m_CanvasDrawer = 0;
  int m_MaxTicksPerFrame = 4;
  int m_DrawableWidth = 0, m_DrawableHeight = 0;
  bool m_CloseRequested = false;
  std::string m_Error;
};

}  // namespace engine
