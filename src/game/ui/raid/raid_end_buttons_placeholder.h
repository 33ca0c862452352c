#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The taps that leave a paused raid or a dead player's, until the pause and death canvases
/// bring their own look: while paused or dead a resume button (paused only) and a leave
/// button. Each only raises its hub member; the mission decides what a tap means.
class RaidEndButtonsPlaceholder final : public engine::Component {
 public:
  static constexpr std::string_view kResumeText = "继续游戏";
  static constexpr std::string_view kLeaveText = "离开战局";
  // Reference units, bottom-left origin: clear of the sticks and the round buttons.
  static constexpr glm::vec2 kResumeCenter{960.f, 620.f};
  static constexpr glm::vec2 kLeaveCenter{960.f, 460.f};
  static constexpr glm::vec2 kScreenButtonSize{300.f, 100.f};

  /// Builds both buttons, hidden, under `canvas` (a screen canvas).
  static void Build(engine::Transform& canvas);

  engine::Handle<engine::GameObject> resumeButton;
  engine::Handle<engine::GameObject> leaveButton;

 protected:
  void Awake() override;

 private:
  void OnPauseOpen() { ShowScreenButtons(true, true); }
  void OnPauseClose() { ShowScreenButtons(false, false); }
  void OnDeathOpen() { ShowScreenButtons(false, true); }
  void OnDeathClose() { ShowScreenButtons(false, false); }
  void ShowScreenButtons(bool resume, bool leave);

  HubSubscriptions m_Subscriptions;
};

}  // namespace game
