#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "engine/input/input_system.h"
#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Transform;

/// Dispatches pointers to widgets, inside the input phase. For each pointer (fingers, the
/// mouse, replay pointers; several at once, each with its own gesture):
/// - down: the top-most raycast target under it is found (canvases by sorting order, then
///   drawing order); the nearest object at or above it with a down handler gets OnPointerDown
///   and captures the pointer: up and click go to it even when the pointer has left it.
/// - move: past `dragThreshold` from the press point, the nearest object with a drag handler
///   gets OnBeginDrag, then OnDrag on every move; a drag cancels the click.
/// - up: OnPointerUp to the pressed object; OnPointerClick when no drag began and the press
///   and release reached the same click handler; a drag ends with OnDrop on the nearest drop
///   handler under the pointer (the dragged object in pointerDrag), then OnEndDrag.
/// Graphics under a CanvasGroup with blocksRaycasts off cannot be hit; widgets check
/// interactable themselves. Dispatch does not allocate.
class EventSystem final : public Component, public IPointerEventSink {
 public:
  static constexpr int kMaxPointers = InputSystem::kMaxPointers;

  /// Reference units a pressed pointer must travel before a drag begins, where the screen's
  /// density is unknown.
  float dragThreshold = 10.f;
  /// The same on a screen of known density: a fingertip rolls this far on glass without meaning
  /// to move, whatever the screen's size.
  float dragThresholdMillimetres = 1.f;
  /// The threshold in force on this screen, in reference units.
  float EffectiveDragThreshold() const;

  /// The enabled event system, or nullptr.
  static EventSystem* current() { return s_Current; }

  void OnPointerEvent(const PointerEvent& event) override;

  /// The top-most raycast target under `screenPoint`, or nullptr.
  GameObject* Raycast(const glm::vec2& screenPoint) const;
  /// True when the pointer is down and its press landed on an interface graphic.
  bool IsPointerOverGameObject(int pointerId) const;
  /// The state of a pointer that is down, or nullptr.
  const PointerEventData* GetPointer(int pointerId) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct PointerState {
    bool down = false;
    PointerEventData data;
  };

  void Down(PointerState& state);
  void Move(PointerState& state);
  /// `cancelled`: the gesture is abandoned (the system goes off, a press was never released):
  /// the press and the drag end, but nothing is clicked or dropped.
  void Up(PointerState& state, bool cancelled = false);

  static inline EventSystem* s_Current = nullptr;
  std::array<PointerState, kMaxPointers> m_Pointers{};
};

/// Calls `call(handler)` on every enabled component of `object` that implements H; returns how
/// many were called.
template <class H, class F>
int DeliverToHandlers(GameObject* object, F&& call) {
  if (object == nullptr || !object->activeInHierarchy()) return 0;
  int delivered = 0;
  // Index loop: a handler may add components to its own object.
  for (int i = 0; i < object->componentCount(); ++i) {
    Component* component = object->GetComponentAt(i);
    if (component == nullptr || !component->isActiveAndEnabled() ||
        component->isDestroyRequested()) {
      continue;
    }
    if (H* handler = dynamic_cast<H*>(component)) {
      call(*handler);
      ++delivered;
    }
  }
  return delivered;
}

/// The object at or above `start` with an enabled H, or nullptr.
template <class H>
GameObject* FindHandlerInParents(GameObject* start) {
  for (GameObject* object = start; object != nullptr;) {
    if (object->activeInHierarchy()) {
      for (int i = 0; i < object->componentCount(); ++i) {
        Component* component = object->GetComponentAt(i);
        if (component != nullptr && component->isActiveAndEnabled() &&
            !component->isDestroyRequested() && dynamic_cast<H*>(component) != nullptr) {
          return object;
        }
      }
    }
    const Transform* parent = object->transform()->parent();
    object = parent != nullptr ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace engine
