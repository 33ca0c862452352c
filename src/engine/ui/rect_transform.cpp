/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle, and maps screen points
 * onto it. Sizes are not stored: rect() works them out afresh by walking up the parents, whereas
 * the position is written into the Transform by ApplyLocalPosition. Setters that can affect
 * children store their value and call Refresh, which redoes this object and the rectangles below
 * it. The screen conversions build on one another, from world point to local point to containment
 * test, and the canvas's render mode decides between a camera ray and a line along Z.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/input/screen_mapping.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace engine {

void RectTransform::Awake() {
  ApplyLocalPosition();
}

void RectTransform::OnEnable() {
  // A layout group on the parent has to lay out again, since its set of enabled children has
  // changed.
  MarkParentLayoutDirty();
}

void RectTransform::OnDisable() {
  MarkParentLayoutDirty();
}

RectTransform* RectTransform::parentRect() const {
  // Looks one level up and no further, so a plain object between two rectangles makes the lower
  // one a root.
  const Transform* parent = transform()->parent();
  return parent != nullptr ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  glm::vec2 size = m_SizeDelta;
  if (const RectTransform* parent = parentRect()) {
    size += parent->rect().size() * (m_AnchorMax - m_AnchorMin);
  }
  // The pivot is the local origin: a width of 500 with pivot 0.5 runs from -250 to 250.
  const glm::vec2 min = -m_Pivot * size;
  return {min, min + size};
}

void RectTransform::ApplyLocalPosition() {
  glm::vec2 position = m_AnchoredPosition;
  if (const RectTransform* parent = parentRect()) {
    const Rect parentRect = parent->rect();
    const glm::vec2 anchorLow = parentRect.min + parentRect.size() * m_AnchorMin;
    const glm::vec2 anchorHigh = parentRect.min + parentRect.size() * m_AnchorMax;
    // The anchored position counts from a point between the anchors, picked by the pivot. In a
    // parent running from -400 to 400, anchors 0.25 and 0.75 lie at -200 and 200, so pivot 0.5
    // measures from 0 and pivot 0 from -200.
    position += anchorLow + (anchorHigh - anchorLow) * m_Pivot;
  }
  Transform* t = transform();
  const glm::vec3 current = t->localPosition();
  if (current.x != position.x || current.y != position.y) {
    t->SetLocalPosition({position.x, position.y, current.z});
  }
  // Counts up even when the position stayed the same, because the size may have changed without
  // moving the pivot.
  ++m_Revision;
}

void RectTransform::Refresh() {
  if (gameObject() == nullptr) return;
  ApplyLocalPosition();
  Transform* t = transform();
  // Follows unbroken chains of rectangles, in step with parentRect: a rectangle below a plain
  // object does not depend on this size.
  for (int i = 0; i < t->childCount(); ++i) {
    if (RectTransform* child = t->GetChild(i)->gameObject()->GetComponent<RectTransform>()) {
      child->Refresh();
    }
  }
}

void RectTransform::MarkParentLayoutDirty() const {
  const Transform* parent = transform()->parent();
  if (parent == nullptr) return;
  if (LayoutGroup* group = parent->gameObject()->GetComponent<LayoutGroup>()) group->SetDirty();
}

void RectTransform::SetAnchorMin(const glm::vec2& anchor) {
  SetAnchors(anchor, m_AnchorMax);
}
void RectTransform::SetAnchorMax(const glm::vec2& anchor) {
  SetAnchors(m_AnchorMin, anchor);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  // The comparison is exact; an unchanged pair neither bumps the revision nor walks the subtree.
  if (min == m_AnchorMin && max == m_AnchorMax) return;
  m_AnchorMin = min;
  m_AnchorMax = max;
  Refresh();
}

void RectTransform::SetPivot(const glm::vec2& pivot) {
  if (pivot == m_Pivot) return;
  m_Pivot = pivot;
  // The pivot shifts the local min corner that the children's anchors are measured from, so they
  // need refreshing too.
  Refresh();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
  if (position == m_AnchoredPosition) return;
  m_AnchoredPosition = position;
  // Children hang off this rectangle's own space, so moving it does not move them locally.
  if (gameObject() != nullptr) ApplyLocalPosition();
}

void RectTransform::SetSizeDelta(const glm::vec2& size) {
  if (size == m_SizeDelta) return;
  m_SizeDelta = size;
  Refresh();
  MarkParentLayoutDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(const glm::vec2& size) {
  glm::vec2 parentSize(0.f);
  if (const RectTransform* parent = parentRect()) parentSize = parent->rect().size();
  // Solves rect() for the size delta: a width of 500 in a parent 800 wide with anchors 0.25 and
  // 0.75 needs 500 - 400 = 100.
  SetSizeDelta(size - parentSize * (m_AnchorMax - m_AnchorMin));
}

// Writes the fields directly so that the subtree is refreshed once. The pivot is kept, and the
// parent is still filled, because the same fraction sets both the reference point and the local
// min corner.
void RectTransform::StretchToParent() {
  m_AnchorMin = glm::vec2(0.f);
  m_AnchorMax = glm::vec2(1.f);
  m_AnchoredPosition = glm::vec2(0.f);
  m_SizeDelta = glm::vec2(0.f);
  Refresh();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.min.x, r.min.y, 0.f}), t->TransformPoint({r.min.x, r.max.y, 0.f}),
          t->TransformPoint({r.max.x, r.max.y, 0.f}), t->TransformPoint({r.max.x, r.min.y, 0.f})};
}

namespace {

// The line of sight through a screen point, from the main camera's near plane: world canvases
// are seen through the camera, not straight down the screen's axis.
bool CameraRay(const glm::vec2& screenPoint, glm::vec3& start, glm::vec3& direction) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return false;
  const ScreenMapping& screen = ScreenMapping::Current();
  // The negated tests refuse NaN along with zero and negative sizes, ahead of the divisions below.
  if (!(screen.pixelSize.x > 0.f) || !(screen.pixelSize.y > 0.f)) return false;
  const glm::vec2 ndc = screen.ReferenceToPixels(screenPoint) / screen.pixelSize * 2.f - 1.f;
  const glm::mat4 toWorld = glm::inverse(
      camera->ProjectionMatrix(screen.pixelSize.x / screen.pixelSize.y) * camera->ViewMatrix());
  // Clip depth -1 is the near plane and 1 the far plane. Dividing by w undoes the perspective; the
  // direction is left unnormalised, so start + direction lands on the far plane.
  const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.f, 1.f);
  const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.f, 1.f);
  start = glm::vec3(nearPoint) / nearPoint.w;
  direction = glm::vec3(farPoint) / farPoint.w - start;
  return true;
}

bool InWorldCanvas(const RectTransform& rect) {
  const Canvas* canvas = rect.gameObject()->GetComponentInParent<Canvas>();
  return canvas != nullptr && canvas->renderMode() == CanvasRenderMode::WorldSpace;
}

}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const glm::vec2& screenPoint,
                                                              glm::vec3& world) {
  const Transform* t = rect.transform();
  const glm::vec3 normal = t->Forward();
  const glm::vec3 origin = t->position();
  if (InWorldCanvas(rect)) {
    glm::vec3 start, direction;
    if (!CameraRay(screenPoint, start, direction)) return false;
    const float facing = glm::dot(direction, normal);
    if (std::abs(facing) < 1e-6f) return false;
    const float along = glm::dot(origin - start, normal) / facing;
    if (along < 0.f) return false;  // behind the camera
    world = start + direction * along;
    return true;
  }
  // The screen looks along +Z: intersect the line through the point parallel to Z.
  if (std::abs(normal.z) < 1e-6f) return false;
  const glm::vec3 start{screenPoint.x, screenPoint.y, 0.f};
  // The line's direction is (0, 0, 1), so its dot product with the normal is just normal.z. A
  // negative distance is accepted, so planes at negative z are hit as well.
  const float distance = glm::dot(origin - start, normal) / normal.z;
  world = start + glm::vec3(0.f, 0.f, distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const glm::vec2& screenPoint,
                                                              glm::vec2& local) {
  glm::vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
  // The hit lies on the rectangle's plane, where local z is zero, so dropping z loses nothing.
  const glm::vec3 point = rect.transform()->InverseTransformPoint(world);
  local = {point.x, point.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const glm::vec2& screenPoint) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) &&
         rect.rect().Contains(local);
}

}  // namespace engine
