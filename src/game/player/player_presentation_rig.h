#pragma once

namespace engine {
class Transform;
}

namespace game {

class PlayerEntity;
struct PlayerPresentation;

/// Gives a built player its sounds and its death rig: the feet node the sounds come from, the
/// sound component with the crack beep's player, the ears on `view` (the world camera's node)
/// and the head that falls from `view` when the player dies. The components join the entity's
/// list last, so they start after everything they listen to.
void AddPlayerPresentation(PlayerEntity& player, engine::Transform& view,
                           const PlayerPresentation& presentation);

}  // namespace game
