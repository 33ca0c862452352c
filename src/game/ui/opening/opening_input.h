#pragma once

namespace game {

/// Enter, keypad Enter, Space or a gamepad's A went down this frame: the keyboard and gamepad
/// stand-in for a tap on the opening screens.
bool OpeningConfirmPressed();

}  // namespace game
