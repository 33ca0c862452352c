#include "game/enemies/level_enemies.h"

#include "engine/assets/prefab_registry.h"
#include "game/enemies/patrol_routine.h"

namespace game {

void LevelEnemies::Register(engine::PrefabRegistry& prefabs) {
  PatrolRoutine::Register(prefabs);
}

}  // namespace game
