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

/// The taps that end or pause a raid, until the retreat, settlement, pause and death canvases
/// bring their own look: a retreat button shown while the player stands in an extraction zone
/// (it toggles the retreat), the settlement button shown once the retreat completed, and while
/// paused or dead a resume button (paused only) and a leave button. Each only raises its hub
/// member; the mission decides what a tap means.
class RaidEndButtonsPlaceholder final : public engine::Component {
 public:
  static constexpr std::string_view kRetreatText = "撤退";
  static constexpr std::string_view kRetreatingText = "正在撤退...";
  static constexpr std::string_view kSettlementText = "返回基地";
  static constexpr std::string_view kResumeText = "继续游戏";
  static constexpr std::string_view kLeaveText = "离开战局";
  // Reference units, bottom-left origin: clear of the sticks and the round buttons.
  static constexpr glm::vec2 kRetreatCenter{960.f, 300.f};
  static constexpr glm::vec2 kRetreatSize{260.f, 100.f};
  static constexpr glm::vec2 kSettlementCenter{960.f, 540.f};
  static constexpr glm::vec2 kSettlementSize{340.f, 120.f};
  static constexpr glm::vec2 kResumeCenter{960.f, 620.f};
  static constexpr glm::vec2 kLeaveCenter{960.f, 460.f};
  static constexpr glm::vec2 kScreenButtonSize{300.f, 100.f};

  /// Builds both buttons, hidden, under `canvas` (a screen canvas).
  static void Build(engine::Transform& canvas);

  engine::Handle<engine::GameObject> retreatButton;
  engine::Handle<engine::Text> retreatLabel;
  engine::Handle<engine::GameObject> settlementButton;
  engine::Handle<engine::GameObject> resumeButton;
  engine::Handle<engine::GameObject> leaveButton;

 protected:
  void Awake() override;

 private:
  void ShowRetreat(bool shown);
  void OpenRetreat() { ShowRetreat(true); }
  void CloseRetreat() { ShowRetreat(false); }
  void OnRetreatStart(float seconds);
  void OnRetreatStop();
  void OnRetreatEnd() { ShowRetreat(false); }
  void OnSettlementOpen(int killBounty, int crackBounty, int sum);
  void SetRetreatLabel(std::string_view text);
  void OnPauseOpen() { ShowScreenButtons(true, true); }
  void OnPauseClose() { ShowScreenButtons(false, false); }
  void OnDeathOpen() { ShowScreenButtons(false, true); }
  void OnDeathClose() { ShowScreenButtons(false, false); }
  void ShowScreenButtons(bool resume, bool leave);

  HubSubscriptions m_Subscriptions;
};

}  // namespace game
