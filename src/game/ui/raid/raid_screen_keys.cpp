#include "game/ui/raid/raid_screen_keys.h"

#include "engine/input/input_system.h"
#include "game/ui/raid/exit_confirm_panel.h"
#include "game/ui/raid/pause_canvas.h"

namespace game {

void RaidScreenKeys::LateUpdate() {
  const engine::InputSystem* input = engine::InputSystem::Current();
  if (input == nullptr) return;
  if (input->GetKeyDown("Escape") || input->GetGamepadButtonDown("start") ||
      input->GetGamepadButtonDown("b")) {
    Back();
  }
}

void RaidScreenKeys::Back() {
  if (ExitConfirmPanel* exit = exitConfirm.Get(); exit != nullptr && exit->ToggleFlag()) {
    exit->CancelBtnDown();
    return;
  }
  if (PauseCanvas* pause = pauseCanvas.Get(); pause != nullptr && pause->OpenBeforeThisFrame()) {
    pause->ResumeBtnPressed();
  }
}

}  // namespace game
