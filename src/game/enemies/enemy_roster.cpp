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
  // An enemy in the raid is the root of its hierarchy; copies waiting in a pool, and the
  // templates they are made from, sit below the pools' and the assets' roots.
  std::erase_if(out, [](const EnemyEntity* enemy) {
    const auto* pooled = enemy->GetComponent<PoolableObject>();
    return enemy->transform()->parent() != nullptr || (pooled != nullptr && pooled->IsIdle());
  });
}

EnemyBrain* BrainOf(EnemyEntity& enemy) {
  if (EnemyBrain* listed = enemy.EnemyBrain().Get()) return listed;
  return enemy.GetComponent<EnemyBrain>();
}

}  // namespace game
