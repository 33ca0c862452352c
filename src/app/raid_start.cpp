/*
 * Leads the game from the title screen into the level through hub messages. Begin checks the
 * catalogue, subscribes and confirms the title; the menu's entry then requests level 0, and the
 * first load completed after that request counts as the raid's start. m_LevelRequested and
 * m_RaidFrame keep this order, so later menu entries and loads change nothing.
 */
#include "app/raid_start.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/enemies/enemy_scenario.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/raid/raid_scene.h"
#include "game/resources/resource_load_manager.h"

namespace app {

bool RaidStart::Begin(std::FILE* announce, bool enterLevel) {
  const game::ResourceLoadManager* loader = game::ResourceLoadManager::Instance();
  if (loader == nullptr || !loader->CatalogReady()) {
    engine::Log::Error("exfil: --start-raid refused: the asset catalogue did not load cleanly");
    return false;
  }
  if (!enterLevel) return true;
  m_Announce = announce;
  m_Subscriptions.Listen(game::GlobalMessageHub::OnEnterMainMenu,
                         {this, &RaidStart::OnEnterMainMenu});
  m_Subscriptions.Listen(game::GlobalMessageHub::OnSceneLoadComplete,
                         {this, &RaidStart::OnSceneLoadComplete});
  // Raised after both subscriptions, since a menu entry that follows within this very call would
  // otherwise be missed.
  game::GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke();
  return true;
}

void RaidStart::OnEnterMainMenu() {
  if (m_LevelRequested) return;
  m_LevelRequested = true;
  game::GlobalMessageHub::RequestLoadLevel.Invoke(0);
}

// Puts the player and the view in the scenario's fixed pose, then places the enemies from that
// same pose, so both always agree. Without a player, scene or camera it logs and moves nothing.
void RaidStart::PlaceEnemyScenario() {
  engine::GameObject* root = engine::GameObject::Find(game::RaidScene::kPlayerName);
  game::PlayerEntity* player = root != nullptr ? root->GetComponent<game::PlayerEntity>() : nullptr;
  engine::Scene* level = root != nullptr ? root->scene() : nullptr;
  if (player == nullptr || level == nullptr || player->PlayerCamera() == nullptr) {
    engine::Log::Error("exfil: --enemy-scenario: the raid has no player to face");
    return;
  }
  using game::EnemyScenario;
  root->transform()->SetPosition(EnemyScenario::kPlayerFeet);
  player->PlayerCamera()->SetInputAngles(0.f, EnemyScenario::kPlayerYaw);
  EnemyScenario::Place(*level, EnemyScenario::kPlayerFeet, EnemyScenario::kPlayerYaw);
}

void RaidStart::OnSceneLoadComplete() {
  // The menu's own completion comes before the level is asked for.
  if (!m_LevelRequested || m_RaidFrame != 0) return;
  m_RaidFrame = engine::Time::frameCount();
  if (m_EnemyScenario) PlaceEnemyScenario();
  if (m_Announce == nullptr) return;
  std::fprintf(m_Announce, "exfil: the raid began at frame %lld\n",
               static_cast<long long>(m_RaidFrame));
  // A stream into a pipe is usually buffered, and a watcher would otherwise see the line late.
  std::fflush(m_Announce);
}

}  // namespace app
