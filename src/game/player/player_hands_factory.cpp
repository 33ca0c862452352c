#include "game/player/player_hands_factory.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/player/anim_handler_player.h"
#include "game/player/arms_animators.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/equip_states_system_player.h"
#include "game/player/equipment_handler_player.h"
#include "game/player/player_entity.h"
#include "game/player/player_inventory_handler.h"

namespace game {
namespace {

// A greybox syringe held in front of the hands while it is used; hidden otherwise.
constexpr glm::vec3 kSyringeHold{0.08f, -0.12f, 0.35f};   // metres, in the arms' space
constexpr glm::vec3 kSyringeSize{0.025f, 0.09f, 0.025f};  // metres
constexpr glm::vec3 kSyringeTilt{70.f, 0.f, 0.f};         // degrees: pointing away from the view
constexpr engine::Material kSyringeLook =
    engine::Material::Surface({0.75f, 0.85f, 0.9f}, engine::ProceduralTexture::None, 1.f, 0.f);

engine::GameObject* BuildHandSyringe(engine::Transform& arms) {
  engine::GameObject* syringe = engine::GameObject::Create("HandItem_Syringe", &arms);
  syringe->transform()->SetLocalPosition(kSyringeHold);
  syringe->transform()->SetLocalEulerAngles(kSyringeTilt);
  syringe->transform()->SetLocalScale(kSyringeSize);
  syringe->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Cylinder, kSyringeLook);
  return syringe;
}

}  // namespace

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
  inventory->itemGoDict[ItemNameE::Medic_SyringeN] = BuildHandSyringe(*arms->transform())->handle();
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
