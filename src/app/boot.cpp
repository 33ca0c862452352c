#include "app/boot.h"

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/thread_util.h"
#include "game/save/player_save_data_manager.h"
#include "game/services/analytics_manager.h"

namespace app {

void BuildBootScene(engine::Engine& engine) {
  (void)engine;
  // The dispatcher exists from the first frame so work queued by platform threads during
  // start-up is never lost.
  game::ThreadUtil::CreateIns();
  // Analytics first: the save-data manager reports from its start-up on.
  if (engine::GameObject* analytics = engine::GameObject::Create("AnalyticsManager")) {
    analytics->AddComponent<game::AnalyticsManager>();
  }
  if (engine::GameObject* saves = engine::GameObject::Create("PlayerSaveDataManager")) {
    saves->AddComponent<game::PlayerSaveDataManager>();
  }
}

}  // namespace app
