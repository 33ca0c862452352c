#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

/// An axis-aligned rectangle in some local space.
struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool Contains(const glm::vec2& point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
};

/// The interface rectangle of a GameObject, placed inside its parent's rectangle by anchors
/// (fractions of the parent's size), a pivot (fraction of its own size), an anchored position
/// and a size delta, all in interface units. It writes the resulting local position into the
/// object's Transform (keeping its depth); rotation and scale are the Transform's own, so
/// tweens of either work directly. Sibling order is the Transform's. A RectTransform without
/// a RectTransform parent is a root: its rectangle sits in its own object's space.
class RectTransform final : public Component {
 public:
  const glm::vec2& anchorMin() const { return m_AnchorMin; }
  const glm::vec2& anchorMax() const { return m_AnchorMax; }
  const glm::vec2& pivot() const { return m_Pivot; }
  const glm::vec2& anchoredPosition() const { return m_AnchoredPosition; }
  const glm::vec2& sizeDelta() const { return m_SizeDelta; }
  void SetAnchorMin(const glm::vec2& anchor);
  void SetAnchorMax(const glm::vec2& anchor);
  /// Both anchors at once (a point anchor when equal).
  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  void SetPivot(const glm::vec2& pivot);
  void SetAnchoredPosition(const glm::vec2& position);
  void SetSizeDelta(const glm::vec2& size);
  /// Stretches to fill the parent exactly (anchors 0..1, no size delta, centred).
  void StretchToParent();
  /// Sets the size along the anchors: for point anchors the same as the size delta.
  void SetSizeWithCurrentAnchors(const glm::vec2& size);

  /// The rectangle in local space, relative to the pivot.
  Rect rect() const;
  /// The four corners in world space (canvas units for a screen canvas): bottom-left,
  /// top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  /// The parent's RectTransform, or nullptr for a root.
  RectTransform* parentRect() const;

  /// Writes this rectangle's local position into the Transform and refreshes every
  /// RectTransform below it (their anchors depend on this size). The setters call it; call it
  /// yourself after re-parenting an object.
  void Refresh();
  /// Bumped whenever the rectangle's size or place changed; layout and text compare it.
  unsigned revision() const { return m_Revision; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyLocalPosition();
  void MarkParentLayoutDirty() const;

  glm::vec2 m_AnchorMin{0.5f};
  glm::vec2 m_AnchorMax{0.5f};
  glm::vec2 m_Pivot{0.5f};
  glm::vec2 m_AnchoredPosition{0.f};
  glm::vec2 m_SizeDelta{100.f};
  unsigned m_Revision = 1;
};

/// Conversions between screen points and rectangles. "Screen" here is the interface's own
/// screen space: reference units with the origin at the bottom-left (what PointerEventData
/// carries). Rectangles of world-space canvases are reached along the main camera's line of
/// sight (none without a camera); others along the screen's axis (+Z).
struct RectTransformUtility {
  RectTransformUtility() = delete;

  /// The point in `rect`'s local space (relative to its pivot) where the screen point meets
  /// the rectangle's plane. False (and `local` untouched) when the plane is edge-on.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                 const glm::vec2& screenPoint, glm::vec2& local);
  /// The point on the rectangle's plane in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                 const glm::vec2& screenPoint, glm::vec3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint);
  /// A world point seen on the screen (drops depth for screen canvases).
  static glm::vec2 WorldToScreenPoint(const glm::vec3& world) { return {world.x, world.y}; }
};

}  // namespace engine
