#pragma once

#include "engine/scene/handle.h"
#include "game/entities/entity.h"
#include "game/entities/entity_component.h"

namespace game {

class EnemyEntity;

/// Base of every enemy component.
class EnemyComponent : public EntityComponent {
 public:
  /// The owning enemy entity, or nullptr. A template only so that this header need not know the
  /// enemy's body: the enemies' entity header completes the type wherever this is called.
  template <class TEnemy = EnemyEntity>
  TEnemy* Enemy() {
    return FindOwner<TEnemy>(m_enemyEntity);
  }

 private:
  engine::Handle<game::Entity> m_enemyEntity;
};

}  // namespace game
