/*
 * Gives the game's physics layers, numbers 8 to 13, the names by which the rest of the program can
 * refer to them.
 */
#include "game/resources/game_layers.h"

#include "engine/scene/layers.h"

namespace game {

void GameLayers::Define() {
  engine::Layers::Define(kObstacle, "Obstacle");
  engine::Layers::Define(kZombie, "Zombie");
  engine::Layers::Define(kBody, "Body");
  engine::Layers::Define(kPlayer, "Player");
  engine::Layers::Define(kPickableItem, "PickableItem");
  engine::Layers::Define(kMercenary, "Mercenary");
}

}  // namespace game
