#pragma once

#include <glm/vec2.hpp>

namespace engine {
class InputSystem;
}

namespace game {

/// What the keyboard, the mouse and a gamepad asked for in one tick, in the player's terms.
struct DesktopFrame {
  glm::vec2 move{0.f};       // x strafe right, y forward; at most 1 long
  glm::vec2 mouseLook{0.f};  // mouse motion in mouse-look mode, interface units (+Y up)
  glm::vec2 stickLook{0.f};  // right-stick deflection, x right, y up
  bool run = false;
  bool jumpDown = false;
  bool crouchDown = false;
  bool reloadDown = false;
  bool aimDown = false;
  bool triggerPressed = false;
  bool triggerDown = false;
  bool triggerUp = false;
  bool backpackDown = false;
  bool pauseDown = false;
  bool pickDown = false;  // pick up or crack what is in sight
  int slotDown = -1;      // holster slot index asked for, or -1
};

/// Desktop controls over the same player fields as the touch controls: W/A/S/D, mouse look,
/// left button fire, right button aim, Left Shift sprint, Space jump, C crouch, R reload,
/// Tab backpack, E pick up, 1 and 2 the holster slots, Escape pause; a gamepad maps the same.
/// The mouse is a pointer for the touch controls until mouse-look mode is entered (right click
/// in the 3-D view, or a movement key); Escape and any input lock leave it.
class DesktopInput {
 public:
  static constexpr float kStickDeadZone = 0.15f;  // fraction of full deflection, by default
  static constexpr float kTriggerPull = 0.5f;     // fraction of full travel that counts as held

  /// Reads this tick of `input`. While `locked` (a screen covers the game) mouse-look is left
  /// and not entered, and the fire and aim buttons read released.
  DesktopFrame Read(engine::InputSystem& input, bool locked);

  /// Deflections shorter than this read as none; a zone wider than the default spreads the
  /// travel left over the outputs the default gives, so the stick still turns gently past it.
  void SetStickDeadZone(float deadZone);
  float StickDeadZone() const { return m_StickDeadZone; }

 private:
  float m_StickDeadZone = kStickDeadZone;
  bool m_PadTriggerHeld = false;
  bool m_PadAimHeld = false;
};

}  // namespace game
