/*
 * Keeps a clamped value in step with its visuals. Setters and pointer input both end in Set, which
 * clamps, stores, redraws and, for pointer input only, raises the event. SetFromPointer turns a
 * screen point into a fraction of the range, and UpdateVisuals turns the value back into anchors.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

float Slider::Clamp(float value) const {
  if (m_WholeNumbers) value = std::round(value);
  // std::clamp needs min <= max; the two range setters keep that by swapping.
  return std::clamp(value, m_MinValue, m_MaxValue);
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) return;
  value = Clamp(value);
  // An unchanged value still redraws, because the range may have moved: 5 in 0..10 sits at 0.5,
  // but in 0..20 at 0.25.
  if (value == m_Value) {
    UpdateVisuals();
    return;
  }
  m_Value = value;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_Value);
}

void Slider::SetMinValue(float value) {
  if (!std::isfinite(value)) return;
  m_MinValue = value;
  // With a range of 0..1, SetMinValue(5) ends as 1..5.
  if (m_MaxValue < m_MinValue) std::swap(m_MinValue, m_MaxValue);
  Set(m_Value, false);
}

void Slider::SetMaxValue(float value) {
  if (!std::isfinite(value)) return;
  m_MaxValue = value;
  if (m_MaxValue < m_MinValue) std::swap(m_MinValue, m_MaxValue);
  Set(m_Value, false);
}

void Slider::SetWholeNumbers(bool whole) {
  m_WholeNumbers = whole;
  Set(m_Value, false);
}

float Slider::normalizedValue() const {
  const float range = m_MaxValue - m_MinValue;
  return range > 0.f ? (m_Value - m_MinValue) / range : 0.f;
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  Set(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(fraction, 0.f, 1.f), false);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // Counted even when not interactable, so the later OnPointerUp has a press to take back.
  NotePress(true);
  SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
  SetFromPointer(eventData.position);
}

void Slider::SetFromPointer(const glm::vec2& screenPoint) {
  if (!IsInteractable()) return;
  const RectTransform* rect = rectTransform();
  glm::vec2 local;
  if (rect == nullptr ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, local)) {
    return;
  }
  const Rect area = rect->rect();
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float length = horizontal ? area.width() : area.height();
  if (length <= 0.f) return;
  // Measured from the low edge: with min.x -100 and length 200, local.x 50 gives 0.75, which
  // RightToLeft turns into 0.25.
  float fraction = horizontal ? (local.x - area.min.x) / length : (local.y - area.min.y) / length;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
    fraction = 1.f - fraction;
  }
  fraction = std::clamp(fraction, 0.f, 1.f);
  Set(m_MinValue + (m_MaxValue - m_MinValue) * fraction, true);
}

void Slider::UpdateVisuals() const {
  const float n = normalizedValue();
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 low(0.f), high(1.f);
    if (reversed) {
      // Reversed fills grow from the far end: n = 0.25 spans anchors 0.75 to 1.
      low[axis] = 1.f - n;
    } else {
      high[axis] = n;
    }
    fill->SetAnchors(low, high);
  }
  if (RectTransform* knob = handleRect.Get()) {
    glm::vec2 low(0.f), high(1.f);
    // Equal anchors on the axis pin the handle to one point; the other axis keeps its full 0..1
    // stretch.
    low[axis] = high[axis] = reversed ? 1.f - n : n;
    knob->SetAnchors(low, high);
  }
}

}  // namespace engine
