/*
 * Turns the back keys into one step back through the raid's screens, then matches the focus
 * navigator to whether a screen is still up.
 */
#include "game/ui/raid/raid_screen_keys.h"

#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/raid/death_canvas.h"
#include "game/ui/raid/exit_confirm_panel.h"
#include "game/ui/raid/pause_canvas.h"

namespace game {

void RaidScreenKeys::LateUpdate() {
  const engine::InputSystem* input = engine::InputSystem::Current();
  if (input != nullptr && (input->GetKeyDown("Escape") || input->GetGamepadButtonDown("start") ||
                           input->GetGamepadButtonDown("b"))) {
    Back();
  }
  // Read after Back, so a screen that the key has just closed already counts as closed in this
  // frame.
  const bool up = AnyScreenUp();
  // Acts on a change alone, so the navigator is not switched again on each frame.
  if (MenuFocusNavigator* focus = navigator.Get(); focus != nullptr && focus->enabled() != up) {
    focus->SetEnabled(up);
    if (engine::GameObject* frame = focusFrame.Get(); frame != nullptr && !up) {
      frame->SetActive(false);
    }
  }
}

bool RaidScreenKeys::AnyScreenUp() const {
  const PauseCanvas* pause = pauseCanvas.Get();
  const ExitConfirmPanel* exit = exitConfirm.Get();
  const DeathCanvas* death = deathCanvas.Get();
  return (pause != nullptr && pause->ToggleFlag()) || (exit != nullptr && exit->ToggleFlag()) ||
         (death != nullptr && death->IsShown());
}

// One press closes one layer: with the exit question over a pause, the first cancels the question
// and the next resumes. The death screen has no way back here.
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
