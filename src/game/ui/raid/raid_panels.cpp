/*
 * Creates one stretched safe-area object under the given canvas, builds three of the panels inside
 * it and returns plain pointers to all four.
 */
#include "game/ui/raid/raid_panels.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/raid/kill_bounty_panel.h"
#include "game/ui/raid/mission_info_panel.h"
#include "game/ui/raid/retreat_canvas.h"
#include "game/ui/raid/settlement_canvas.h"

namespace game {

RaidPanels RaidPanels::Build(engine::Transform& canvas) {
  engine::GameObject* area = engine::GameObject::Create("RaidPanels", &canvas);
  area->AddComponent<engine::RectTransform>()->StretchToParent();
  area->AddComponent<engine::SafeArea>();
  RaidPanels panels;
  panels.missionInfo = MissionInfoPanel::Build(*area->transform());
  panels.killBounty = KillBountyPanel::Build(*area->transform());
  panels.retreat = RetreatCanvas::Build(*area->transform());
  // Takes no parent, so unlike the other three it is not confined to the safe area made above.
  panels.settlement = SettlementCanvas::Build();
  return panels;
}

}  // namespace game
