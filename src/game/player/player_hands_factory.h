#pragma once

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class ArmsAnimators;
class PlayerEntity;

/// Hangs the first-person hands under `view`: the fake root guns are built under, the arms with
/// their animator, the equipment root, and the components that work the gun in hand (inventory,
/// the hands' machine, arm animation, equipment handler), put in the player's component list in
/// that start order, ahead of the arms' springs (or last without them). `animators` may be null (the arms then play nothing).
void BuildPlayerHands(PlayerEntity& player, engine::Transform& view,
                      std::shared_ptr<const ArmsAnimators> animators);

}  // namespace game
