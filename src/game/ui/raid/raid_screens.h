#pragma once

#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class DeathCanvas;
class ExitConfirmPanel;
class GlobalMessageCanvas_Ingame;
class PauseButton;
class PauseCanvas;

/// The raid's screens for the moments play stops or the game speaks: the pause button on the
/// raid canvas, and on canvases of their own the notices, the death and pause screens and the
/// exit question, with keyboard and gamepad focus over whichever is up.
struct RaidScreens {
  PauseButton* pauseButton = nullptr;
  GlobalMessageCanvas_Ingame* messages = nullptr;
  DeathCanvas* death = nullptr;
  PauseCanvas* pause = nullptr;
  ExitConfirmPanel* exitConfirm = nullptr;

  static constexpr int kFocusSortingOrder = 50;  // the focus frame over every screen

  /// Builds them; the pause button under `canvas` (the raid's screen canvas).
  static RaidScreens Build(engine::Transform& canvas);

  /// The names of the raid's canvases that are open now, in a fixed order: the death, pause,
  /// exit, backpack and settlement screens and the retreat panel.
  static void CollectOpen(std::vector<std::string_view>& names);
};

}  // namespace game
