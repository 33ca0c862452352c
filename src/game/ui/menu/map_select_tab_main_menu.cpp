/*
 * Passes the chosen level index unchanged to the global hub's load request.
 */
#include "game/ui/menu/map_select_tab_main_menu.h"

#include "game/core/hubs/global_message_hub.h"

namespace game {

void MapSelectTab_MainMenu::RequestLoadMap(int idx) {
  GlobalMessageHub::RequestLoadLevel.Invoke(idx);
}

}  // namespace game
