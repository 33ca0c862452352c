#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

class PlayerEntity;
struct PlayerTuning;

/// Assembles the player: a root on the ignore-raycast layer with the movement capsule, the
/// entity and its movement system; a standing-height hit box on the "Player" layer; and the view
/// point ("Head") carrying the stance handler. Every part is configured before the tree wakes,
/// so the entity's creation step sees the tuning. Needs a running engine; nullptr without one.
/// The player starts on its first tick.
PlayerEntity* BuildPlayer(const PlayerTuning& tuning, const glm::vec3& feet,
                          engine::Transform* parent = nullptr);

/// Makes the ignore-raycast layer, which the movement capsule uses, collide only with level
/// geometry and other actors' bodies, so the player is never blocked by its own hit box or by
/// pickables. Global and idempotent; BuildPlayer calls it.
void ConfigurePlayerCollision();

}  // namespace game
