#include "game/ui/menu/safe_area_adapter.h"

#include <algorithm>

#include "engine/input/screen_mapping.h"
#include "engine/ui/rect_transform.h"

namespace game {

void SafeAreaAdapter::SafeAnchors(glm::vec2 screen, glm::vec2 safeMin, glm::vec2 safeMax,
                                  glm::vec2& anchorMin, glm::vec2& anchorMax) {
  anchorMin = glm::vec2(0.f);
  anchorMax = glm::vec2(1.f);
  if (screen.x <= 0.f || screen.y <= 0.f) return;
  // Only the long side loses its edges; a safe area outside the screen is cut to it.
  const int axis = screen.x > screen.y ? 0 : 1;
  anchorMin[axis] = std::clamp(safeMin[axis] / screen[axis], 0.f, 1.f);
  anchorMax[axis] = std::clamp(safeMax[axis] / screen[axis], anchorMin[axis], 1.f);
}

void SafeAreaAdapter::LateUpdate() {
  if (engine::ScreenMapping::Current().version != m_ScreenVersion) Apply();
}

void SafeAreaAdapter::Apply() {
  const engine::ScreenMapping& screen = engine::ScreenMapping::Current();
  m_ScreenVersion = screen.version;
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  glm::vec2 anchorMin, anchorMax;
  // A letterboxed canvas (a replay) already sits inside the window; its own edges are safe.
  if (screen.lockToReference) {
    anchorMin = glm::vec2(0.f);
    anchorMax = glm::vec2(1.f);
  } else {
    SafeAnchors(screen.pixelSize, screen.safeAreaMin, screen.safeAreaMax, anchorMin, anchorMax);
  }
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetSizeDelta(glm::vec2(0.f));
  rect->SetAnchoredPosition(glm::vec2(0.f));
}

}  // namespace game
