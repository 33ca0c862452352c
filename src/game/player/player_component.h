#pragma once

#include "engine/scene/handle.h"
#include "game/entities/entity_component.h"

namespace game {

class PlayerEntity;

/// Base of every player component.
class PlayerComponent : public EntityComponent {
 public:
  /// The owning player entity, or nullptr.
  PlayerEntity* Player();

 private:
  engine::Handle<game::Entity> m_PlayerEntity;
};

}  // namespace game
