#include "engine/platform/window_host.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include "engine/base/display_rate.h"
#include "engine/base/log.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/input/sdl_input.h"
#include "engine/loop/engine.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/font_metrics.h"

namespace engine {
namespace {

constexpr Uint32 kMinimisedPauseMs = 10;

SDL_Window* AsWindow(void* window) {
  return static_cast<SDL_Window*>(window);
}

// When every real driver fails (a stale DISPLAY naming no X server), SDL falls back to drivers
// that draw to memory: the window would be invisible and the run would never end. Only a
// developer who asked for one by name gets it.
bool IsOffscreenDriver(const std::string& driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != '\0') return false;
  return driver == "offscreen" || driver == "dummy";
}

std::string NamedDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return std::string(name) + "=" + value;
  }
  return "no variable";
}

// The density of the display the window is on, in drawable pixels per inch; 0 when the
// driver does not know (SDL reports the display's own pixels, which a high-density window
// multiplies).
float DisplayDensity(SDL_Window* window) {
  float horizontal = 0.f;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &horizontal, nullptr) != 0) return 0.f;
  int points = 0, ignored = 0, pixels = 0;
  SDL_GetWindowSize(window, &points, &ignored);
  SDL_GL_GetDrawableSize(window, &pixels, &ignored);
  return points > 0 ? horizontal * static_cast<float>(pixels) / static_cast<float>(points) : 0.f;
}

bool IsOverlayToggle(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3;
}

}  // namespace

// Text layout measures with the font the renderer draws, so lines break where they show.
class WindowHost::AtlasMetrics final : public IFontMetrics {
 public:
  explicit AtlasMetrics(const FontAtlas& font) : m_Font(font) {}
  float Advance(char32_t codepoint, float size) const override {
    return m_Font.Advance(codepoint, size);
  }
  float LineHeight(float size) const override { return m_Font.LineHeight(size); }
  float Ascent(float size) const override { return m_Font.Ascent(size); }

 private:
  const FontAtlas& m_Font;
};

WindowHost::WindowHost(Engine& engine) : m_Engine(engine) {}

WindowHost::~WindowHost() {
  Close();
}

bool WindowHost::DisplayNamed() {
  auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
  };
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

bool WindowHost::Open(const WindowSettings& settings) {
  Close();
  m_Error.clear();
  auto fail = [this](std::string reason) {
    m_Error = std::move(reason);
    Close();
    return false;
  };
  // Audio is the audio mixer's business; the window asks only for video.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("SDL video did not start: ") + SDL_GetError());
  m_SdlVideo = true;
  m_Gamepads.Start();  // a window without pads still plays
  if (IsOffscreenDriver(SDL_GetCurrentVideoDriver()))
    return fail(NamedDisplay() + " names no display any video driver can open");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                      settings.gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  m_Window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(settings.width, 64), std::max(settings.height, 36),
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (m_Window == nullptr) return fail(std::string("no window: ") + SDL_GetError());
  m_GlContext = SDL_GL_CreateContext(AsWindow(m_Window));
  if (m_GlContext == nullptr)
    return fail(
        std::string(settings.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
        SDL_GetError());
  SDL_GL_MakeCurrent(AsWindow(m_Window), m_GlContext);
  glewExperimental = GL_TRUE;
  GLenum glew = glewInit();
  // GLEW built for GLX cannot name a Wayland display but has still loaded the entry points.
  if (glew != GLEW_OK && glGenVertexArrays == nullptr)
    return fail(std::string("GLEW did not load OpenGL: ") +
                reinterpret_cast<const char*>(glewGetErrorString(glew)));
  while (glGetError() != GL_NO_ERROR) {
  }
  StartPacing(settings.vsync);
  if (!m_Renderer.Init(settings.fontPath)) return fail("the renderer's shaders did not build");
  m_Renderer.SetRenderScale(settings.renderScale);
  m_Overlay.Init(m_Window, m_GlContext);
  // The interface's canvases are the first thing drawn over the scene; later drawers go on top.
  m_CanvasDrawer = m_Renderer.AddUiDrawer(&DrawCanvases);
  if (m_Renderer.font().loaded()) {
    m_Metrics = std::make_unique<AtlasMetrics>(m_Renderer.font());
    FontMetrics::SetCurrent(m_Metrics.get());
  }
  SDL_GL_GetDrawableSize(AsWindow(m_Window), &m_DrawableWidth, &m_DrawableHeight);
  ScreenMapping::SetPixelSize({m_DrawableWidth, m_DrawableHeight});
  ScreenMapping::SetSafeAreaInsets(settings.safeAreaInsets);
  ScreenMapping::SetDensity(settings.dotsPerInch > 0.f ? settings.dotsPerInch
                                                       : DisplayDensity(AsWindow(m_Window)));
  ScreenMapping::SetTouchScreen(SDL_GetNumTouchDevices() > 0);
  m_MaxTicksPerFrame = settings.maxTicksPerFrame;
  m_Clock = std::make_unique<FixedStepClock>(m_Engine.fixedStep(), m_MaxTicksPerFrame);
  m_LastCounter = 0;
  m_CloseRequested = false;
  Log::Infof("window: %dx%d (%dx%d pixels), %s, %s", settings.width, settings.height,
             m_DrawableWidth, m_DrawableHeight,
             reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

void WindowHost::Close() {
  if (m_Metrics) {
    FontMetrics::SetCurrent(nullptr);
    m_Metrics.reset();
  }
  if (m_Window != nullptr) ScreenMapping::Reset();
  if (m_CanvasDrawer != 0) {
    m_Renderer.RemoveUiDrawer(m_CanvasDrawer);
    m_CanvasDrawer = 0;
  }
  if (m_GlContext != nullptr) {
    m_Overlay.Shutdown();
    m_Renderer.Shutdown();
    SDL_GL_DeleteContext(m_GlContext);
    m_GlContext = nullptr;
  }
  if (m_Window != nullptr) {
    SDL_DestroyWindow(AsWindow(m_Window));
    m_Window = nullptr;
  }
  m_Gamepads.Stop();
  if (m_SdlVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_SdlVideo = false;
  }
}

void WindowHost::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      m_CloseRequested = true;
      continue;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      m_CloseRequested = true;
      continue;
    }
    if (IsOverlayToggle(event)) {
      m_Overlay.Toggle();
      continue;
    }
    if (m_Overlay.ProcessEvent(&event)) continue;
    m_Events.Push(PlatformEvent::From(event));
  }
}

int WindowHost::RunFrame(std::int64_t tickBudget) {
  if (m_Window == nullptr || m_CloseRequested) return -1;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The first frame runs one tick, so a fresh window shows a scene that has started.
  const double elapsed =
      m_LastCounter == 0 ? m_Clock->step() : static_cast<double>(now - m_LastCounter) / frequency;
  if (m_LastCounter != 0) {
    m_FrameTimes.Add(elapsed * 1000.0);
    DisplayRate::NoteFrame(elapsed);
  }
  m_LastCounter = now;

  PumpEvents();
  int due = m_Clock->Advance(elapsed);
  if (tickBudget >= 0 && due > tickBudget) due = static_cast<int>(tickBudget);
  const std::uint32_t nowMs = SDL_GetTicks();
  const double stepMs = m_Clock->step() * 1000.0;
  for (int i = 0; i < due && m_Engine.IsPlaying(); ++i) {
    // Tick i stands for its slice of the time just passed; the last one takes everything.
    const auto behind = static_cast<std::uint32_t>(std::lround(stepMs * (due - 1 - i)));
    const std::uint32_t upTo = i + 1 == due || behind > nowMs ? nowMs : nowMs - behind;
    m_Events.BeginTick(upTo);
    if (InputSystem* input = InputSystem::Current()) {
      for (const PlatformEvent& event : m_Events.events()) QueueSdlEvent(*input, event.sdl());
    }
    m_Engine.Tick();
  }
  m_Events.BeginTick(0);  // nothing from a finished tick leaks into the next
  if (InputSystem* input = InputSystem::Current()) {
    const SDL_bool relative = input->mouseLook() ? SDL_TRUE : SDL_FALSE;
    if (SDL_GetRelativeMouseMode() != relative) SDL_SetRelativeMouseMode(relative);
  }
  DrawFrame();
  SDL_GL_SwapWindow(AsWindow(m_Window));
  m_WorkTimes.Add(static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency * 1000.0);
  // A minimised window does not wait for vsync; do not spin a core for frames nobody sees.
  if ((SDL_GetWindowFlags(AsWindow(m_Window)) & SDL_WINDOW_MINIMIZED) != 0) {
    SDL_Delay(kMinimisedPauseMs);
  } else {
    WaitForNextDisplayFrame();
  }
  return due;
}

void WindowHost::ResetFrameStats() {
  m_FrameTimes = {};
  m_WorkTimes = {};
}

void WindowHost::StartPacing(bool vsyncWanted) {
  const bool vsync = SDL_GL_SetSwapInterval(vsyncWanted ? 1 : 0) == 0 && vsyncWanted;
  if (vsyncWanted && !vsync)
    Log::Warning("window: vsync is not available; frames are paced by waiting instead");
  m_Pacer.reset();
  if (vsync) return;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(AsWindow(m_Window));
  const int refreshHz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  m_Pacer = std::make_unique<FramePacer>(FramePacer::PeriodForRefreshRate(refreshHz));
  Log::Infof("window: no vsync; frames paced to %.0f Hz (the display reports %d Hz)",
             1.0 / m_Pacer->period(), refreshHz);
}

void WindowHost::WaitForNextDisplayFrame() {
  if (!m_Pacer) return;
  const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
  const double wait = m_Pacer->WaitAfterFrame(now);
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void WindowHost::DrawFrame() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(AsWindow(m_Window), &width, &height);
  if (width != m_DrawableWidth || height != m_DrawableHeight) {
    m_DrawableWidth = width;
    m_DrawableHeight = height;
    if (width > 0 && height > 0) ScreenMapping::SetPixelSize({width, height});
  }
  m_Renderer.Render(m_DrawableWidth, m_DrawableHeight);
  m_Overlay.Draw(m_Engine, m_FrameTimes, m_Renderer.stats());
}

std::int64_t WindowHost::Run(std::optional<std::int64_t> maxTicks) {
  std::int64_t ran = 0;
  while (m_Engine.IsPlaying() && (!maxTicks || ran < *maxTicks)) {
    int ticks = RunFrame(maxTicks ? *maxTicks - ran : -1);
    if (ticks < 0) break;
    ran += ticks;
  }
  return ran;
}

bool WindowHost::SaveScreenshot(const std::filesystem::path& path) {
  if (m_Window == nullptr) {
    Log::Errorf("screenshot: %s: no window, so no frame to save", path.string().c_str());
    return false;
  }
  // Redraw without ticking: the same state as the last frame shown, read before the swap so
  // the back buffer is certain to hold it.
  DrawFrame();
  std::vector<std::uint8_t> pixels;
  if (!m_Renderer.ReadPixels(m_DrawableWidth, m_DrawableHeight, pixels)) {
    Log::Errorf("screenshot: %s: the frame could not be read back", path.string().c_str());
    return false;
  }
  SDL_GL_SwapWindow(AsWindow(m_Window));
  return WritePng(path, m_DrawableWidth, m_DrawableHeight, pixels, true);
}

}  // namespace engine
