/*
 * Resolves a component's owner here, where Entity is complete, as FindOwner requires.
 */
#include "game/entities/entity_component.h"

#include "game/entities/entity.h"

namespace game {

game::Entity* EntityComponent::Entity() {
  return FindOwner<game::Entity>(_mEntity);
}

}  // namespace game
