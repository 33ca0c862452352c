#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/handle.h"

namespace engine {

class GameObject;

/// What a pointer handler is told. Positions are interface screen units (reference units,
/// bottom-left origin); convert with RectTransformUtility.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.f};
  /// Where the pointer went down.
  glm::vec2 pressPosition{0.f};
  /// Motion since the previous event of this pointer.
  glm::vec2 delta{0.f};
  /// The object that took the press (it receives up and click), the object being dragged
  /// (it receives the drag events; a drop handler reads it to know what was dropped), the
  /// object under the pointer now, and the one under it at the press.
  Handle<GameObject> pointerPress;
  Handle<GameObject> pointerDrag;
  Handle<GameObject> pointerCurrentRaycast;
  Handle<GameObject> pointerPressRaycast;
  bool dragging = false;
  /// Still a click if released now: cleared when a drag begins.
  bool eligibleForClick = false;
};

// Pointer handlers: components implementing them on the object under a pointer, or on its
// nearest ancestor that has one, receive the event. Every enabled handler on that object gets
// it, in component order.
class IPointerDownHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;

 protected:
  ~IPointerDownHandler() = default;
};
class IPointerUpHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;

 protected:
  ~IPointerUpHandler() = default;
};
class IPointerClickHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;

 protected:
  ~IPointerClickHandler() = default;
};
class IBeginDragHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;

 protected:
  ~IBeginDragHandler() = default;
};
class IDragHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;

 protected:
  ~IDragHandler() = default;
};
class IEndDragHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;

 protected:
  ~IEndDragHandler() = default;
};
class IDropHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;

 protected:
  ~IDropHandler() = default;
};

}  // namespace engine
