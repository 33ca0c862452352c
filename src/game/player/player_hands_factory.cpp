#include "game/player/player_hands_factory.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/player/anim_handler_player.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/arms_animators.h"
#include "game/player/equip_states_system_player.h"
#include "game/player/equipment_handler_player.h"
#include "game/player/player_entity.h"
#include "game/player/player_inventory_handler.h"

namespace game {

void BuildPlayerHands(PlayerEntity& player, engine::Transform& view,
                      std::shared_ptr<const ArmsAnimators> animators) {
  engine::GameObject* hands = engine::GameObject::Create("Hands", &view);
  engine::GameObject* fakeRoot = engine::GameObject::Create("FakeRoot", hands->transform());
  engine::GameObject* arms = engine::GameObject::Create("ArmsRoot", hands->transform());
  engine::GameObject* equipment = engine::GameObject::Create("EquipmentRoot", hands->transform());
  auto* handAnimator = arms->AddComponent<engine::Animator>();
  if (animators != nullptr) handAnimator->SetController(animators->Controller());
  player.fakeRoot = fakeRoot->transform()->handle();
  player.armsRoot = arms->transform()->handle();
  player.equipmentRoot = equipment->transform()->handle();
  player.handAnimator = engine::Handle<engine::Animator>::From(handAnimator);

  auto* inventory = player.gameObject()->AddComponent<PlayerInventoryHandler>();
  auto* states = hands->AddComponent<EquipStatesSystem_Player>();
  auto* anim = hands->AddComponent<AnimHandler_Player>();
  anim->animators = std::move(animators);
  auto* equipmentHandler = hands->AddComponent<EquipmentHandler_Player>();

  // The machine's callbacks and transitions are added in this order when the player starts:
  // a request on the frame a clip ends beats the clip-finished exit. They start ahead of the
  // arms' springs, which the hands' pivot feeds.
  auto& list = player.entityCompList;
  const EntityComponent* springs = player.PhysicHandler();
  auto at = std::find(list.begin(), list.end(), engine::Handle<EntityComponent>::From(springs));
  list.insert(at, {engine::Handle<EntityComponent>::From(inventory),
                   engine::Handle<EntityComponent>::From(states),
                   engine::Handle<EntityComponent>::From(anim),
                   engine::Handle<EntityComponent>::From(equipmentHandler)});
  player.RegisterComponent();
}

}  // namespace game
