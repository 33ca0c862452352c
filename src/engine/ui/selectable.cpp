/*
 * Gives a control a RectTransform on waking when it has none, and accepts input only when its own
 * switch and its CanvasGroup state both allow.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Selectable::Awake() {
  if (GetComponent<RectTransform>() == nullptr) gameObject()->AddComponent<RectTransform>();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::Effective(*gameObject()).interactable;
}

RectTransform* Selectable::rectTransform() const {
  return GetComponent<RectTransform>();
}

}  // namespace engine
