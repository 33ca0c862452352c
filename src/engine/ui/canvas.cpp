/*
 * Keeps one shared list of enabled canvases in sorted order, and fits screen canvases and
 * safe-area rectangles to the current screen mapping. Enabling a canvas adds it and sorts the
 * list, and disabling removes it. Both fitting paths compare a stored version with the mapping's
 * and return early while it is unchanged, so they can run every frame.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/input/screen_mapping.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
std::vector<Canvas*> s_Canvases;
std::uint64_t s_NextOrder = 1;
}  // namespace

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
  return s_Canvases;
}

Canvas* Canvas::Of(const Component& component) {
  return component.gameObject()->GetComponentInParent<Canvas>();
}

void Canvas::Awake() {
  if (GetComponent<RectTransform>() == nullptr) gameObject()->AddComponent<RectTransform>();
  SyncToScreen();
}

void Canvas::OnEnable() {
  // A fresh serial on each enable puts a re-enabled canvas after others of equal sorting order.
  m_Order = s_NextOrder++;
  s_Canvases.push_back(this);
  Sort();
  SyncToScreen();
}

void Canvas::OnDisable() {
  std::erase(s_Canvases, this);
}

void Canvas::Sort() {
  std::stable_sort(s_Canvases.begin(), s_Canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->m_SortingOrder != b->m_SortingOrder) return a->m_SortingOrder < b->m_SortingOrder;
    return a->m_Order < b->m_Order;
  });
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
  if (mode == m_RenderMode) return;
  m_RenderMode = mode;
  // Drops the version last placed for, so a switch back to screen space does not count as already
  // placed.
  m_ScreenVersion = 0;
  // A world canvas stands where its Transform puts it; the screen placement would pin it to
  // half the screen's size in metres.
  if (mode == CanvasRenderMode::WorldSpace) {
    if (RectTransform* rect = GetComponent<RectTransform>()) {
      rect->SetAnchoredPosition(glm::vec2(0.f));
    }
  }
  SyncToScreen();
}

float Canvas::scaleFactor() const {
  return ScreenMapping::Current().ScaleFactor();
}

void Canvas::SetSortingOrder(int order) {
  if (order == m_SortingOrder) return;
  m_SortingOrder = order;
  // A canvas not in the list needs no sort here, since OnEnable sorts when it joins.
  if (std::find(s_Canvases.begin(), s_Canvases.end(), this) != s_Canvases.end()) Sort();
}

void Canvas::SyncToScreen() {
  if (m_RenderMode != CanvasRenderMode::ScreenSpace) return;
  const ScreenMapping& screen = ScreenMapping::Current();
  if (m_ScreenVersion == screen.version) return;
  m_ScreenVersion = screen.version;
  RectTransform* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const glm::vec2 size = screen.CanvasSize();
  // A screen canvas is a root placed so that its units are screen units from the bottom-left.
  transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  transform()->SetLocalScale(glm::vec3(1.f));
  rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect->SetPivot(glm::vec2(0.5f));
  // For a size of 1920 x 1080 the centre goes to (960, 540), leaving the bottom-left corner at the
  // origin.
  rect->SetAnchoredPosition(size * 0.5f);
  rect->SetSizeDelta(size);
}

Rect Canvas::SafeAreaRect() const {
  const ScreenMapping& screen = ScreenMapping::Current();
  return {screen.PixelsToReference(screen.safeAreaMin),
          screen.PixelsToReference(screen.safeAreaMax)};
}

void SafeArea::Apply() {
  const ScreenMapping& screen = ScreenMapping::Current();
  if (m_ScreenVersion == screen.version) return;
  RectTransform* rect = GetComponent<RectTransform>();
  const Canvas* canvas = Canvas::Of(*this);
  if (rect == nullptr || canvas == nullptr) return;
  // Stored only once both lookups succeed, so a missing canvas or rectangle is looked for again
  // next frame.
  m_ScreenVersion = screen.version;
  const glm::vec2 canvasSize = screen.CanvasSize();
  const Rect safe = canvas->SafeAreaRect();
  rect->SetPivot(glm::vec2(0.5f));
  rect->SetAnchoredPosition(glm::vec2(0.f));
  rect->SetSizeDelta(glm::vec2(0.f));
  // Anchors are fractions: a safe area from 96 to 1824 on a 1920-wide canvas gives 0.05 and 0.95.
  rect->SetAnchors(glm::clamp(safe.min / canvasSize, 0.f, 1.f),
                   glm::clamp(safe.max / canvasSize, 0.f, 1.f));
}

}  // namespace engine
