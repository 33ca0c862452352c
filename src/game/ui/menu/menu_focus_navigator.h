#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

/// Keyboard and gamepad control of the menu. Arrows, the d-pad or the left stick move the focus
/// to the nearest widget in that direction (Down from the bottom of a column goes on at the top of
/// the next column to its right); Enter or A taps it (as a finger would, through its
/// own pointer handlers); Left/Right move a focused slider; Escape or B goes back: it closes the
/// open dialog, else returns to the first page. The focus frame shows only once a key or button
/// has been used, so touch and mouse players never see it.
class MenuFocusNavigator final : public engine::Component {
 public:
  static constexpr float kStickThreshold = 0.5f;  // of full deflection
  static constexpr float kStickRepeatSeconds = 0.25f;
  static constexpr float kSliderStep = 0.05f;   // of a slider's range per press
  static constexpr float kFramePadding = 10.f;  // interface units around the focused widget

  enum class Move { None, Up, Down, Left, Right };

  /// Widgets are looked for under this object.
  engine::Handle<engine::GameObject> searchRoot;
  /// Drawn around the focused widget.
  engine::Handle<engine::RectTransform> focusFrame;
  /// Runs on Escape/B when no dialog is open.
  std::function<void()> backAction;

  /// While `root` is active only widgets under it take the focus; Escape/B runs `back`.
  void AddDialog(engine::GameObject* root, std::function<void()> back);

  void Navigate(Move move);
  void Submit();
  void Back();
  engine::GameObject* Focused() const { return m_Focused.Get(); }

 protected:
  void Update() override;

 private:
  struct Dialog {
    engine::Handle<engine::GameObject> root;
    std::function<void()> back;
  };

  const Dialog* OpenDialog() const;
  void Collect(std::vector<engine::GameObject*>& out) const;
  void Focus(engine::GameObject* object);
  void PlaceFrame();
  Move ReadMove();

  std::vector<Dialog> m_Dialogs;
  engine::Handle<engine::GameObject> m_Focused;
  bool m_FrameShown = false;
  float m_StickCooldown = 0.f;  // unscaled seconds
};

}  // namespace game
