#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

/// A scroll view: dragging moves `content` inside `viewport` (its own rectangle when unset)
/// along the enabled axes, clamped so the content never leaves a gap at an edge (a content
/// smaller than the viewport rests at the top / left). Put a RectMask and a raycast-target
/// Image on the viewport so drags anywhere in it reach the view and nothing outside it is hit.
/// Switching the component off stops scrolling at once (a drag in progress no longer moves).
class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;

  /// 1 shows the top of the content, 0 the bottom (1 too when it all fits).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  /// 0 shows the left end, 1 the right end.
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float position);
  bool isDragging() const { return m_Dragging; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData&) override { m_Dragging = false; }

  /// Moves the content back inside its limits (layout changes call for it each frame).
  void Clamp();

 protected:
  void OnDisable() override { m_Dragging = false; }
  void LateUpdate() override;

 private:
  struct Extents {
    glm::vec2 contentMin, contentMax, viewMin, viewMax;
  };
  RectTransform* View() const;
  bool Measure(Extents& out) const;
  bool LocalPoint(const glm::vec2& screenPoint, glm::vec2& local) const;

  glm::vec2 m_StartPointer{0.f};
  glm::vec2 m_StartContent{0.f};
  bool m_Dragging = false;
};

}  // namespace engine
