/*
 * Scrolls a content rectangle by changing its anchored position, keeping it against the edges of a
 * viewport. Measure brings both rectangles into the viewport's local space, and clamping and the
 * normalized positions work from those extents. A drag is computed from the state saved at its
 * start and clamped at once; outside a drag, LateUpdate does the clamping.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Without a viewport the object's own rectangle serves, and that may be null, so callers check the
// result.
RectTransform* ScrollRect::View() const {
  if (RectTransform* view = viewport.Get()) return view;
  return GetComponent<RectTransform>();
}

bool ScrollRect::LocalPoint(const glm::vec2& screenPoint, glm::vec2& local) const {
  const RectTransform* view = View();
  return view != nullptr &&
         RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, screenPoint, local);
}

bool ScrollRect::Measure(Extents& out) const {
  const RectTransform* view = View();
  const RectTransform* moved = content.Get();
  if (view == nullptr || moved == nullptr) return false;
  const Rect viewRect = view->rect();
  out.viewMin = viewRect.min;
  out.viewMax = viewRect.max;
  // Content corners in the viewport's space (the content need not be its direct child).
  const auto corners = moved->GetWorldCorners();
  // Corners 0 and 2 are opposite ones. Mirrored content would swap them, so min and max restore
  // the order.
  const glm::vec3 low = view->transform()->InverseTransformPoint(corners[0]);
  const glm::vec3 high = view->transform()->InverseTransformPoint(corners[2]);
  out.contentMin = glm::min(glm::vec2(low), glm::vec2(high));
  out.contentMax = glm::max(glm::vec2(low), glm::vec2(high));
  return true;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* moved = content.Get();
  // From the press point, so the content keeps following the finger exactly.
  if (moved == nullptr || !LocalPoint(eventData.pressPosition, m_StartPointer)) return;
  m_StartContent = moved->anchoredPosition();
  m_Dragging = true;
}

// The offset is taken from the start of the drag and not added up per event, so movement lost to
// clamping does not build up. It also means that a position set from elsewhere during a drag is
// overwritten by the next event.
void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* moved = content.Get();
  glm::vec2 local;
  if (!m_Dragging || moved == nullptr || !LocalPoint(eventData.position, local)) return;
  glm::vec2 offset = local - m_StartPointer;
  if (!horizontal) offset.x = 0.f;
  if (!vertical) offset.y = 0.f;
  moved->SetAnchoredPosition(m_StartContent + offset);
  Clamp();
}

void ScrollRect::LateUpdate() {
  // Content or viewport may change size with no drag going on, which can open a gap at an edge.
  if (!m_Dragging) Clamp();
}

// Content larger than the view can leave a gap on one side at most. For a view of 0 to 100,
// content at 20 to 220 shifts by -20, and content at -150 to 50 shifts by 50.
void ScrollRect::Clamp() {
  Extents e;
  RectTransform* moved = content.Get();
  if (moved == nullptr || !Measure(e)) return;
  glm::vec2 shift(0.f);
  for (int axis = 0; axis < 2; ++axis) {
    const float contentSize = e.contentMax[axis] - e.contentMin[axis];
    const float viewSize = e.viewMax[axis] - e.viewMin[axis];
    if (contentSize <= viewSize) {
      // Fits: rest at the top (vertical) or the left (horizontal).
      shift[axis] =
          axis == 1 ? e.viewMax[axis] - e.contentMax[axis] : e.viewMin[axis] - e.contentMin[axis];
    } else if (e.contentMin[axis] > e.viewMin[axis]) {
      shift[axis] = e.viewMin[axis] - e.contentMin[axis];
    } else if (e.contentMax[axis] < e.viewMax[axis]) {
      shift[axis] = e.viewMax[axis] - e.contentMax[axis];
    }
  }
  if (!horizontal) shift.x = 0.f;
  if (!vertical) shift.y = 0.f;
  if (shift != glm::vec2(0.f)) moved->SetAnchoredPosition(moved->anchoredPosition() + shift);
}

// 1 is the top and 0 the bottom. Content 300 high in a view of 100 has a range of 200; with 50
// hidden above, the result is 1 - 50 / 200 = 0.75. Content that fits reports 1.
float ScrollRect::verticalNormalizedPosition() const {
  Extents e;
  if (!Measure(e)) return 1.f;
  const float range = (e.contentMax.y - e.contentMin.y) - (e.viewMax.y - e.viewMin.y);
  if (range <= 0.f) return 1.f;
  return std::clamp(1.f - (e.contentMax.y - e.viewMax.y) / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  Extents e;
  RectTransform* moved = content.Get();
  if (moved == nullptr || !Measure(e)) return;
  const float range = (e.contentMax.y - e.contentMin.y) - (e.viewMax.y - e.viewMin.y);
  // The getter solved for the content's top edge. A negative range counts as zero, so content that
  // fits is aligned to the top, as in Clamp.
  const float wantedTop =
      e.viewMax.y + std::max(range, 0.f) * (1.f - std::clamp(position, 0.f, 1.f));
  moved->SetAnchoredPosition(moved->anchoredPosition() +
                             glm::vec2(0.f, wantedTop - e.contentMax.y));
}

// Runs the other way from the vertical one: 0 is the left end. With a range of 200 and 50 hidden
// on the left, the result is 0.25.
float ScrollRect::horizontalNormalizedPosition() const {
  Extents e;
  if (!Measure(e)) return 0.f;
  const float range = (e.contentMax.x - e.contentMin.x) - (e.viewMax.x - e.viewMin.x);
  if (range <= 0.f) return 0.f;
  return std::clamp((e.viewMin.x - e.contentMin.x) / range, 0.f, 1.f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  Extents e;
  RectTransform* moved = content.Get();
  if (moved == nullptr || !Measure(e)) return;
  const float range = (e.contentMax.x - e.contentMin.x) - (e.viewMax.x - e.viewMin.x);
  // Position 0.25 with a range of 200 puts the content's left edge 50 before the view's.
  const float wantedLeft = e.viewMin.x - std::max(range, 0.f) * std::clamp(position, 0.f, 1.f);
  moved->SetAnchoredPosition(moved->anchoredPosition() +
                             glm::vec2(wantedLeft - e.contentMin.x, 0.f));
}

}  // namespace engine
