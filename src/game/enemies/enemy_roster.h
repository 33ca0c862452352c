#pragma once

#include <vector>

namespace game {

class EnemyBrain;
class EnemyEntity;

/// Every enemy in play in the loaded scenes, switched off or not (not the copies in a pool), in
/// load and hierarchy order, into `out` (cleared first). Walks the hierarchy: for reports and the
/// overlay, not per tick.
void CollectEnemies(std::vector<EnemyEntity*>& out);

/// The enemy's brain: the one it lists, else the one on its object; nullptr without.
EnemyBrain* BrainOf(EnemyEntity& enemy);

}  // namespace game
