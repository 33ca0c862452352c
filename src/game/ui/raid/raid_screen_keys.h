#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class DeathCanvas;
class ExitConfirmPanel;
class MenuFocusNavigator;
class PauseCanvas;

/// The back key of the raid's screens (Escape, a gamepad's Start or B): it closes the exit
/// question when that is up, else resumes a pause. It reads in the late step, after the
/// player's input has read the frame, so the key that resumes is not read again as a fresh
/// pause once the input unlocks, and the key that paused does not resume at once.
///
/// It also wakes the focus frame only while a screen is up: in play the sticks and the d-pad
/// belong to the player.
class RaidScreenKeys final : public engine::Component {
 public:
  engine::Handle<PauseCanvas> pauseCanvas;
  engine::Handle<ExitConfirmPanel> exitConfirm;
  engine::Handle<DeathCanvas> deathCanvas;
  engine::Handle<MenuFocusNavigator> navigator;
  engine::Handle<engine::GameObject> focusFrame;

  void Back();

 protected:
  void LateUpdate() override;

 private:
  bool AnyScreenUp() const;
};

}  // namespace game
