/*
 * Builds the player's object tree and wires its parts together. The root is switched off right
 * after creation, the components are added and given their share of the tuning, and only then is
 * the root switched on. Handles link the parts: the height handler gets the controller it resizes,
 * and the entity gets the view point and a component list that must be filled before
 * RegisterComponent runs.
 */
#include "game/player/player_factory.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/entities/damage_hit_box.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/player_entity.h"
#include "game/player/player_height_handler.h"
#include "game/player/player_movement_state_system.h"
#include "game/player/player_tuning.h"
#include "game/resources/game_layers.h"

namespace game {

void ConfigurePlayerCollision() {
  for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
    const bool blocks = layer == GameLayers::kObstacle || layer == GameLayers::kBody;
    // The last argument means "ignore", hence the negation: kObstacle and kBody pass false and
    // collide, while the other layers pass true. Each layer is written either way, so a setting
    // left from before is overwritten.
    engine::PhysicsWorld::IgnoreLayerCollision(engine::Layers::kIgnoreRaycast, layer, !blocks);
  }
}

PlayerEntity* BuildPlayer(const PlayerTuning& tuning, const glm::vec3& feet,
                          engine::Transform* parent) {
  engine::GameObject* root = engine::GameObject::Create("Player", parent);
  if (root == nullptr) return nullptr;
  ConfigurePlayerCollision();
  root->SetActive(false);
  root->SetLayer(engine::Layers::kIgnoreRaycast);
  root->transform()->SetPosition(feet);
  const float standHeight = tuning.height.height_stand;
  // Half the height up puts the capsule's bottom at the root's origin, the feet: a height of 1.8
  // gives a centre at 0.9.
  const glm::vec3 standCenter{0.f, standHeight * 0.5f, 0.f};

  auto* controller = root->AddComponent<engine::CharacterController>();
  controller->SetRadius(tuning.radius);
  controller->SetHeight(standHeight);
  controller->SetCenter(standCenter);
  controller->SetStepOffset(tuning.stepOffset);
  controller->SetSlopeLimit(tuning.slopeLimit);

  auto* player = root->AddComponent<PlayerEntity>();
  player->entityCamp = tuning.entityCamp;
  player->maxHealth = tuning.maxHealth;
  player->power = tuning.power;
  player->headBounty = tuning.headBounty;
  player->recoverInterval = tuning.recoverInterval;
  player->recoverSpeed = tuning.recoverSpeed;

  auto* movement = root->AddComponent<PlayerMovementStateSystem>();
  // The cast assigns only the settings base, so the component's own runtime state is left alone.
  // The height and arms settings below are copied the same way.
  static_cast<PlayerMovementSettings&>(*movement) = tuning.movement;

  // Enemies aim above the crouched capsule, so the hit box keeps standing height in both
  // stances; it is the player's one collider on its camp's layer.
  engine::GameObject* hitBox = engine::GameObject::Create("HitBox", root->transform());
  hitBox->SetLayer(GameLayers::kPlayer);
  auto* hitCapsule = hitBox->AddComponent<engine::CapsuleCollider>();
  hitCapsule->SetRadius(tuning.radius);
  hitCapsule->SetHeight(standHeight);
  hitCapsule->SetCenter(standCenter);
  hitBox->AddComponent<DamageHitBox>(HitBoxTypeE::Common, root->transform()->handle());

  engine::GameObject* head = engine::GameObject::Create("Head", root->transform());
  // Must match the height SwapHeight eases to when standing: 1.8 - 0.2 = 1.6 with the default
  // settings.
  head->transform()->SetLocalPosition({0.f, standHeight - tuning.height.headOffset, 0.f});
  auto* height = head->AddComponent<PlayerHeightHandler>();
  static_cast<PlayerHeightSettings&>(*height) = tuning.height;
  height->charCtrl = engine::Handle<engine::CharacterController>::From(controller);
  player->headRoot = head->transform()->handle();

  auto* arms = root->AddComponent<ArmsPhysicsHandler_Player>();
  static_cast<ArmsPhysicsSettings&>(*arms) = tuning.arms;

  // BuildPlayerHands later inserts its components into this list just ahead of the arms' entry, so
  // the order here matters to it.
  player->entityCompList = {engine::Handle<EntityComponent>::From(movement),
                            engine::Handle<EntityComponent>::From(height),
                            engine::Handle<EntityComponent>::From(arms)};
  player->RegisterComponent();
  root->SetActive(true);
  return player;
}

}  // namespace game
