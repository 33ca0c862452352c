#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class BackpackUIOperator;
class DropDetailPanel;
class ItemScroll;

/// Keyboard, mouse wheel and gamepad control of the open backpack screen. Up and Down (arrows
/// or the d-pad) select the stack above or below, Left and Right pick its use or drop button,
/// Enter or A presses it, Escape or B closes the screen. With the drop panel open, Left and
/// Right move its slider by one, Up and Down by ten, Enter or A confirms and Escape or B closes
/// it. The wheel scrolls the list. The focus frame shows only once a key or button was used.
///
/// Keys are left alone while another screen (pause, death) lies over it. It acts after the
/// frame's updates, so the player's controls, locked by the screen, never read the same press
/// again once a key has closed it.
class BackpackFocus final : public engine::Component {
 public:
  static constexpr float kWheelStep = 90.f;    // interface units per notch
  static constexpr int kSliderBigStep = 10;    // units per Up/Down on the drop panel
  static constexpr float kFramePadding = 8.f;  // interface units around the focused widget

  engine::Handle<BackpackUIOperator> screen;
  engine::Handle<ItemScroll> list;
  engine::Handle<DropDetailPanel> dropPanel;
  engine::Handle<engine::RectTransform> dropPanelSlider;
  engine::Handle<engine::RectTransform> focusFrame;

  enum class Column { Use, Drop };
  Column FocusedColumn() const { return m_Column; }

 protected:
  void LateUpdate() override;

 private:
  /// Another screen lies over this one.
  bool Covered() const;
  void MoveSelection(int step);
  void MoveColumn();
  void PressFocused();
  void Scroll(float notches);
  void PlaceFrame(const engine::RectTransform* around);
  engine::Button* FocusedButton() const;

  Column m_Column = Column::Use;
  bool m_FrameShown = false;
  bool m_CoveredLastFrame = false;
};

}  // namespace game
