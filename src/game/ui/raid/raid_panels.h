#pragma once

namespace engine {
class Transform;
}

namespace game {

class KillBountyPanel;
class MissionInfoPanel;
class RetreatCanvas;
class SettlementCanvas;

/// The raid's mission panels: the mission card, the bounty pop-up and the retreat panel on the
/// raid canvas's safe area, and the settlement summary on a canvas of its own above it.
struct RaidPanels {
  MissionInfoPanel* missionInfo = nullptr;
  KillBountyPanel* killBounty = nullptr;
  RetreatCanvas* retreat = nullptr;
  SettlementCanvas* settlement = nullptr;

  /// Builds them under `canvas` (a screen canvas); the settlement canvas is a root of its own.
  static RaidPanels Build(engine::Transform& canvas);
};

}  // namespace game
