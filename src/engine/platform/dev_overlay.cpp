/*
 * Shows a Dear ImGui window with frame times, render counts and sections written by other code.
 * Init must succeed before anything is drawn, and m_Ready keeps the other calls from touching a
 * context that does not exist. Each Draw runs a whole ImGui frame: it picks a spot that takes the
 * visible widgets into account, using the window size measured in the previous frame, then fills
 * the window and renders it. Section writers fill one shared line buffer, which is cleared before
 * each of them.
 */
#include "engine/platform/dev_overlay.h"

#include <cstdarg>
#include <cstdio>

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/base/log.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/platform/dev_overlay_placement.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_helpers.h"
#include "engine/render/renderer.h"

namespace engine {

DevOverlay::~DevOverlay() {
  Shutdown();
}

bool DevOverlay::Init(void* window, void* glContext) {
  IMGUI_CHECKVERSION();
  // The context has to exist before the style and the two backends are set up, as they all work on
  // the current one.
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the executable
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window), glContext) ||
      !ImGui_ImplOpenGL3_Init(CurrentDialect() == GlslDialect::Es300 ? "#version 300 es"
                                                                     : "#version 330 core")) {
    Log::Error("overlay: Dear ImGui did not start; the developer overlay is off");
    ImGui::DestroyContext();
    return false;
  }
  m_Ready = true;
  return true;
}

void DevOverlay::Shutdown() {
  // Makes a second call harmless, such as the destructor's after an explicit Shutdown. The
  // backends go before the context they depend on.
  if (!m_Ready) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  m_Ready = false;
}

bool DevOverlay::ProcessEvent(const void* sdlEvent) {
  if (!m_Ready || !m_Visible) return false;
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
  const ImGuiIO& io = ImGui::GetIO();
  auto type = static_cast<const SDL_Event*>(sdlEvent)->type;
  bool mouse = type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN ||
               type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEWHEEL;
  // Only mouse events are ever claimed, and only while ImGui wants the mouse; key presses reach
  // ImGui but are still left to the caller.
  return mouse && io.WantCaptureMouse;
}

void DevOverlayLines::Add(const char* format, ...) {
  // Lines past kMaxLines are dropped, and vsnprintf cuts a long line to fit its buffer, ending it
  // with a null.
  if (m_Count >= kMaxLines) return;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(m_Lines[m_Count].data(), kLineWidth, format, args);
  va_end(args);
  ++m_Count;
}

void DevOverlay::AddSection(std::string_view title, SectionWriter writer) {
  // Draw calls each writer without a check, so a null one is never stored.
  if (writer != nullptr) m_Sections.push_back({title, writer});
}

void DevOverlay::Draw(const Engine& engine, const FrameTimeStats& frames,
                      const RenderStats& render) {
  if (!m_Ready || !m_Visible) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Widgets are placed in drawable pixels, Dear ImGui in window points; they differ on a
  // high-density screen.
  const glm::vec2 pixels = ScreenMapping::Current().pixelSize;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // A display of 800x600 points over 1600x1200 pixels gives 0.5 points per pixel. A display size
  // of zero falls back to 1, which keeps the division by this factor below valid.
  const glm::vec2 pointsPerPixel = display.x > 0.f && display.y > 0.f
                                       ? glm::vec2(display.x, display.y) / pixels
                                       : glm::vec2(1.f);
  m_Occupied.clear();
  DevOverlayPlacement::CollectVisibleWidgets(m_Occupied);
  m_Controls.clear();
  DevOverlayPlacement::CollectVisibleWidgets(m_Controls, true);
  // The window size is divided by the factor to get pixels, and the chosen position multiplied by
  // it to get points: at 0.5, a width of 260 points is 520 pixels, and x = 100 pixels becomes 50
  // points.
  const glm::vec2 at = DevOverlayPlacement::ChooseSparingControls(pixels, m_Size / pointsPerPixel,
                                                                  m_Occupied, m_Controls) *
                       pointsPerPixel;
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.75f);
  if (ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    const float last = frames.last();
    // Frame times are in milliseconds, so 16 ms reads as 62.5 FPS; the test avoids dividing by
    // zero before a time is known.
    ImGui::Text("%.1f FPS  %.2f ms", last > 0.f ? 1000.f / last : 0.f, last);
    ImGui::Text("median %.1f ms  p99 %.1f ms", frames.Median(), frames.Percentile(99.0));
    ImGui::PlotLines("##frames", frames.recent().data(), frames.recentCount(), frames.recentStart(),
                     "frame ms", 0.f, 50.f, ImVec2(240, 60));
    ImGui::Separator();
    ImGui::Text("draw calls %d  triangles %d", render.drawCalls, render.triangles);
    ImGui::Text("meshes %d (culled %d)  particles %d  point lights %d", render.meshInstances,
                render.culled, render.particles, render.pointLights);
    ImGui::Text("entities %d  components %d", engine.objectCount(), engine.componentCount());
    for (const Section& section : m_Sections) {
      m_Lines.Clear();
      section.writer(m_Lines);
      ImGui::Separator();
      ImGui::TextUnformatted(section.title.data(), section.title.data() + section.title.size());
      for (std::size_t i = 0; i < m_Lines.count(); ++i) ImGui::TextUnformatted(m_Lines.line(i));
    }
    const ImVec2 size = ImGui::GetWindowSize();
    // The window sizes itself to its contents, so its size is kept here for placing it in the next
    // frame.
    m_Size = {size.x, size.y};
  }
  // ImGui requires End after every Begin, even one that returned false, so it stands outside the
  // block.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
