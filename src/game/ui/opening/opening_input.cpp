/*
 * Polls the keys first, then the gamepad; without a current input system, only the keys are asked.
 */
#include "game/ui/opening/opening_input.h"

#include "engine/input/input_system.h"

namespace game {

bool OpeningConfirmPressed() {
  for (const char* key : {"Return", "Keypad Enter", "Space"}) {
    if (engine::Input::GetKeyDown(key)) return true;
  }
  const engine::InputSystem* input = engine::InputSystem::Current();
  return input != nullptr && input->GetGamepadButtonDown("a");
}

}  // namespace game
