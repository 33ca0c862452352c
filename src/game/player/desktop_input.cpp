#include "game/player/desktop_input.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "game/player/touch_handler.h"
#include "game/save/save_records.h"

namespace game {
namespace {

glm::vec2 ClampToUnit(const glm::vec2& v) {
  const float length = glm::length(v);
  return length > 1.f ? v / length : v;
}

// Past the dead zone the stick reads as it always did at the default zone: its own deflection,
// from that zone's edge up. A wider zone spreads what travel is left over the same outputs, so
// the gentlest turn and the full turn stay where players and recorded runs expect them; a
// narrower one simply lets smaller deflections through.
glm::vec2 DeadZoned(const glm::vec2& v, float deadZone) {
  const float length = glm::length(v);
  if (length < deadZone || length <= 0.f) return glm::vec2(0.f);
  const float low = std::min(deadZone, DesktopInput::kStickDeadZone);
  const float rescaled =
      std::min(low + (length - deadZone) * (1.f - low) / (1.f - deadZone), 1.f);
  return v * (rescaled / length);
}

// A right click enters mouse-look only in the 3-D view: on the bare screen or a look or move
// area, never on a button.
bool MouseOverView(const engine::InputSystem& input) {
  const engine::EventSystem* events = engine::EventSystem::current();
  if (events == nullptr) return true;
  engine::GameObject* hit = events->Raycast(input.mousePosition());
  return hit == nullptr || hit->GetComponentInParent<TouchHandler>() != nullptr;
}

}  // namespace

void DesktopInput::SetStickDeadZone(float deadZone) {
  // Outside input may send anything; a dead zone of the whole travel would divide by zero.
  if (!std::isfinite(deadZone)) return;
  m_StickDeadZone = std::clamp(deadZone, PlayerSettingSaveData::kMinDeadZone,
                               PlayerSettingSaveData::kMaxDeadZone);
}

DesktopFrame DesktopInput::Read(engine::InputSystem& input, bool locked) {
  DesktopFrame frame;
  const bool moveKeyDown = input.GetKeyDown("W") || input.GetKeyDown("A") ||
                           input.GetKeyDown("S") || input.GetKeyDown("D");
  const bool wasLooking = input.mouseLook();
  if (locked || input.GetKeyDown("Escape")) {
    input.SetMouseLook(false);
  } else if (moveKeyDown || (input.GetMouseButtonDown(1) && MouseOverView(input))) {
    input.SetMouseLook(true);
  }
  const bool looking = input.mouseLook();

  const glm::vec2 keys{
      static_cast<float>(input.GetKey("D")) - static_cast<float>(input.GetKey("A")),
      static_cast<float>(input.GetKey("W")) - static_cast<float>(input.GetKey("S"))};
  // SDL's stick axes grow downwards; forward is up.
  const glm::vec2 leftStick{input.GetGamepadAxis("leftx"), -input.GetGamepadAxis("lefty")};
  frame.move = ClampToUnit(keys + DeadZoned(leftStick, m_StickDeadZone));
  frame.stickLook =
      DeadZoned({input.GetGamepadAxis("rightx"), -input.GetGamepadAxis("righty")}, m_StickDeadZone);
  if (looking) {
    frame.mouseLook = input.mouseDelta() / engine::ScreenMapping::Current().ScaleFactor();
  }

  frame.run = input.GetKey("Left Shift") || input.GetGamepadButton("leftstick");
  frame.jumpDown = input.GetKeyDown("Space") || input.GetGamepadButtonDown("a");
  frame.crouchDown = input.GetKeyDown("C") || input.GetGamepadButtonDown("b");
  frame.reloadDown = input.GetKeyDown("R") || input.GetGamepadButtonDown("x");
  frame.backpackDown = input.GetKeyDown("Tab") || input.GetGamepadButtonDown("y");
  frame.pauseDown = input.GetKeyDown("Escape") || input.GetGamepadButtonDown("start");
  frame.pickDown = input.GetKeyDown("E") || input.GetGamepadButtonDown("dpup");
  if (input.GetKeyDown("1") || input.GetGamepadButtonDown("leftshoulder")) frame.slotDown = 0;
  if (input.GetKeyDown("2") || input.GetGamepadButtonDown("rightshoulder")) frame.slotDown = 1;

  const bool padTrigger = !locked && input.GetGamepadAxis("righttrigger") > kTriggerPull;
  const bool padAim = !locked && input.GetGamepadAxis("lefttrigger") > kTriggerPull;
  // Outside mouse-look the left button is the touch controls' pointer, not the trigger; the
  // click that enters mouse-look is not an aim.
  const bool mouseButtons = looking && wasLooking;
  frame.triggerPressed = padTrigger || (mouseButtons && input.GetMouseButton(0));
  frame.triggerDown =
      (padTrigger && !m_PadTriggerHeld) || (mouseButtons && input.GetMouseButtonDown(0));
  frame.triggerUp = (!padTrigger && m_PadTriggerHeld) || (wasLooking && input.GetMouseButtonUp(0));
  frame.aimDown = (padAim && !m_PadAimHeld) || (mouseButtons && input.GetMouseButtonDown(1));
  m_PadTriggerHeld = padTrigger;
  m_PadAimHeld = padAim;
  return frame;
}

}  // namespace game
