#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AnimatorController;
class GameObject;
class PrefabRegistry;
struct ModelAsset;
}  // namespace engine

namespace game {

class EnemyEntity;
struct EnemyKindTuning;

/// What an enemy looks like, loaded once per kind and shared by every copy.
struct EnemyLook {
  std::shared_ptr<const engine::AnimatorController> controller;
  std::shared_ptr<const engine::ModelAsset> body;  // torso and head, origin at the feet
  std::shared_ptr<const engine::ModelAsset> arm;   // one arm hanging from the shoulder
  std::shared_ptr<const engine::ModelAsset> leg;   // one leg hanging from the hip
  std::shared_ptr<const engine::ModelAsset> gun;   // carried in both hands; may be null
};

/// Assembles an enemy of `tuning` on `root` (inactive, at the feet, facing +Z):
///  - on the root, on "Body": the movement collider, the navigation agent, the animator and the
///    game components in start order (animation controller, then the attack pattern);
///  - "HitBoxes", one broadphase entry on the camp's layer: a `Head` sphere, a `Torso` capsule
///    and four `Limb` capsules, each addressing the root;
///  - "Model": the greybox figure, posed from the animator; the mercenary's "Muzzle" at the
///    barrel.
/// Sounds and the flash are resolved by catalogue name when a catalogue is loaded. Callers set
/// `restState` and `curRoutine` before the enemy's first frame.
EnemyEntity* BuildEnemy(engine::GameObject& root, const EnemyKindTuning& tuning,
                        const EnemyLook& look);

/// Registers the pooled "Enemy" prefab (params `{"kind": "zombie"}` or `"mercenary"`), which
/// reads the kind's actor file and look once and refuses to build on broken data.
struct EnemyPrefabs {
  static constexpr std::string_view kPrefab = "Enemy";

  static void Register(engine::PrefabRegistry& prefabs);
};

}  // namespace game
