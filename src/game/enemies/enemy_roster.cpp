#include "game/enemies/enemy_roster.h"

#include <vector>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/resources/poolable_object.h"

namespace game {

void CollectEnemies(std::vector<EnemyEntity*>& out) {
  out.clear();
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  engine::SceneManager& scenes = engine->sceneManager();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    for (const engine::GameObject* root : scenes.GetSceneAt(i)->roots()) {
      root->GetComponentsInChildren(out, true);
    }
  }
  // Copies waiting in a pool are not in the raid.
  std::erase_if(out, [](const EnemyEntity* enemy) {
    const auto* pooled = enemy->GetComponent<PoolableObject>();
    return pooled != nullptr && pooled->IsIdle();
  });
}

EnemyBrain* BrainOf(EnemyEntity& enemy) {
  if (EnemyBrain* listed = enemy.EnemyBrain().Get()) return listed;
  return enemy.GetComponent<EnemyBrain>();
}

}  // namespace game
