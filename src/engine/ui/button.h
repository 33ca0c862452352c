#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Calls onClick when tapped: pressed and released on it without a drag in between.
class Button final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerDown(PointerEventData&) override { NotePress(true); }
  void OnPointerUp(PointerEventData&) override { NotePress(false); }
  void OnPointerClick(PointerEventData&) override {
    if (IsInteractable()) onClick.Invoke();
  }
};

}  // namespace engine
