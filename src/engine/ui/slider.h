#pragma once

#include <cstdint>

#include "engine/scene/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue, set by pressing or dragging along its rectangle.
/// Only a player's change calls onValueChanged; setting the value, the range or wholeNumbers
/// from code never calls back. The fill rectangle stretches to the value and the handle sits
/// at it (both optional).
class Slider final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler {
 public:
  UiEvent<float> onValueChanged;
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return m_MinValue; }
  float maxValue() const { return m_MaxValue; }
  /// The range; the value is clamped into it (silently). A reversed range is swapped.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool wholeNumbers() const { return m_WholeNumbers; }
  void SetWholeNumbers(bool whole);

  float value() const { return m_Value; }
  /// Sets the value (clamped, rounded when wholeNumbers) without calling back; NaN is refused.
  void SetValue(float value) { Set(value, false); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  /// The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float fraction);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData&) override { NotePress(false); }
  void OnDrag(PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  void Set(float value, bool notify);
  float Clamp(float value) const;
  void SetFromPointer(const glm::vec2& screenPoint);
  void UpdateVisuals() const;

  float m_MinValue = 0.f;
  float m_MaxValue = 1.f;
  float m_Value = 0.f;
  bool m_WholeNumbers = false;
};

}  // namespace engine
