#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rich_text.h"

namespace engine {

class RectTransform;

struct LayoutPadding {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;  // interface units
};

/// Places the active children that have a RectTransform, in sibling order, inside this
/// rectangle minus the padding. Children are re-anchored to the top-left corner; their pivots
/// are kept. The layout is rebuilt in LateUpdate only when something changed: a child's size,
/// a child coming or going (its RectTransform reports it), this rectangle, or SetDirty (call
/// it after reordering siblings). With fitContent the group resizes itself along its flow to
/// what the children need, so a scroll view's content grows with its list.
class LayoutGroup : public Component {
 public:
  LayoutPadding padding;
  /// Where the block of children sits when it is smaller than the area.
  TextAlignment childAlignment = TextAlignment::UpperLeft;
  bool fitContent = false;

  void SetDirty() {
    if (!m_Rebuilding) m_Dirty = true;
  }
  bool isDirty() const { return m_Dirty; }
  /// Rebuilds now if needed (LateUpdate does it every frame).
  void Rebuild();
  /// Rebuilds now, dirty or not.
  void ForceRebuild();

 protected:
  void OnEnable() override { m_Dirty = true; }
  void LateUpdate() override { Rebuild(); }
  virtual void Arrange(RectTransform& self) = 0;

  /// Children taking part, in order; `count` of the first `max` are written. Does not allocate.
  int CollectChildren(RectTransform** out, int max) const;
  /// Puts `child`'s top-left corner at `topLeft` (relative to the area's top-left, y down
  /// positive) with `size`.
  static void PlaceChild(RectTransform& child, const glm::vec2& topLeft, const glm::vec2& size);
  /// Offsets the block of `blockSize` inside the padded area by childAlignment.
  glm::vec2 AlignBlock(const glm::vec2& inner, const glm::vec2& blockSize) const;
  /// Children one after another along `axis` (0 left to right, 1 top to bottom);
  /// `controlCross` stretches them across the whole inner size.
  void ArrangeInLine(RectTransform& self, int axis, float spacing, bool controlCross);
  /// Resizes this group along `axis` (0 width, 1 height) when fitContent.
  void Fit(RectTransform& self, int axis, float size);

  static constexpr int kMaxChildren = 512;  // children beyond this are not arranged

 private:
  bool m_Dirty = true;
  bool m_Rebuilding = false;
  unsigned m_Revision = 0;
};

/// Children stacked top to bottom.
class VerticalLayoutGroup final : public LayoutGroup {
 public:
  float spacing = 0.f;
  /// Children take the whole inner width.
  bool controlChildWidth = false;

 protected:
  void Arrange(RectTransform& self) override;
};

/// Children side by side, left to right.
class HorizontalLayoutGroup final : public LayoutGroup {
 public:
  float spacing = 0.f;
  /// Children take the whole inner height.
  bool controlChildHeight = false;

 protected:
  void Arrange(RectTransform& self) override;
};

/// Children in cells of cellSize, row by row; constraintCount columns, or as many as fit the
/// width when 0.
class GridLayoutGroup final : public LayoutGroup {
 public:
  glm::vec2 cellSize{100.f};
  glm::vec2 spacing{0.f};
  int constraintCount = 0;

 protected:
  void Arrange(RectTransform& self) override;
};

}  // namespace engine
