/*
 * Finds the owning player through FindOwner, handing it the m_PlayerEntity handle.
 */
#include "game/player/player_component.h"

#include "game/player/player_entity.h"

namespace game {

PlayerEntity* PlayerComponent::Player() {
  return FindOwner<PlayerEntity>(m_PlayerEntity);
}

}  // namespace game
