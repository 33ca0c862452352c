#include "app/raid_start.h"

#include "engine/base/log.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/resources/resource_load_manager.h"

namespace app {

RaidStart::~RaidStart() {
  if (m_Listening) {
    game::GlobalMessageHub::OnEnterMainMenu.RemoveListener({this, &RaidStart::OnEnterMainMenu});
  }
}

bool RaidStart::Begin() {
  const game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
  if (loader == nullptr || !loader->CatalogReady()) {
    engine::Log::Error("exfil: --start-raid refused: the asset catalogue did not load cleanly");
    return false;
  }
  game::GlobalMessageHub::OnEnterMainMenu.AddListener({this, &RaidStart::OnEnterMainMenu});
  m_Listening = true;
  game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  return true;
}

void RaidStart::OnEnterMainMenu() {
  if (m_LevelRequested) return;
  m_LevelRequested = true;
  game::GlobalMessageHub::RequestLoadLevel.Invoke(0);
}

}  // namespace app
