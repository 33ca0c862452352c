/*
 * Gives graphics a rectangle when they wake and answers pointer hit tests against it.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
  if (GetComponent<RectTransform>() == nullptr) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

bool Graphic::Raycast(const glm::vec2& screenPoint) const {
  const RectTransform* rect = rectTransform();
  // Without a rectangle a graphic cannot be hit.
  return rect != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint);
}

bool RectMask::Contains(const glm::vec2& screenPoint) const {
  const RectTransform* rect = GetComponent<RectTransform>();
  // Without a rectangle a mask clips nothing, so pointers still reach its children.
  return rect == nullptr || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint);
}

}  // namespace engine
