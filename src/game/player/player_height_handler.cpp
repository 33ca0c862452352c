#include "game/player/player_height_handler.h"

#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_entity.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;

void PlayerHeightHandler::Awake() {
  m_transform = transform()->handle();
}

engine::Transform* PlayerHeightHandler::ThisTransform() const {
  return m_transform.Get();
}

void PlayerHeightHandler::OnEntityStart() {
  RegistFSM();
  // Both capsules exist before the first stance change, so none reaches the heap mid-raid.
  if (engine::CharacterController* controller = charCtrl.Get()) {
    const bool crouched = std::fabs(controller->height() - height_crouch) < kSameHeight;
    controller->PrepareHeight(crouched ? height_stand : height_crouch);
  }
}

void PlayerHeightHandler::RegistFSM() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  PlayerEntity::MovementFsm& fsm = player->PlayerStateFsm();
  using Self = PlayerHeightHandler;
  fsm.OperateStateCallBack(MovementState::Crouch, CallBackOps::AddActCallback,
                           {this, &Self::CheckObstacleAbove});
  fsm.OperateStateCallBack(MovementState::Crouch, CallBackOps::AddEnterCallback,
                           {this, &Self::OnEnterCrouch});
  fsm.OperateStateCallBack(MovementState::Crouch, CallBackOps::AddExitCallback,
                           {this, &Self::OnRecoverStand});
  fsm.OperateStateCallBack(MovementState::Slide, CallBackOps::AddEnterCallback,
                           {this, &Self::OnEnterCrouch});
}

void PlayerHeightHandler::OnEnterCrouch() {
  SwapHeight(HeightState::OnCrouch, height_crouch);
}

void PlayerHeightHandler::OnRecoverStand() {
  SwapHeight(HeightState::OnStand, height_stand);
}

void PlayerHeightHandler::SwapHeight(HeightState state, float capsuleHeight) {
  engine::CharacterController* controller = charCtrl.Get();
  PlayerEntity* player = Player();
  if (controller == nullptr || player == nullptr) return;
  if (std::fabs(controller->height() - capsuleHeight) < kSameHeight) return;
  player->PlayerHeightState = state;
  controller->SetHeight(capsuleHeight);
  controller->SetCenter({0.f, capsuleHeight * 0.5f, 0.f});
  player->OnSwapHeight = true;
  // Only the last started ease may end the swap: a stand-up that interrupts a crouch starts
  // from wherever the view point is and clears the flag when it arrives.
  m_HeightTween.Kill();
  const engine::Handle<PlayerHeightHandler> self = engine::Handle<PlayerHeightHandler>::From(this);
  m_HeightTween = engine::TweenLocalMoveY(m_transform, capsuleHeight - headOffset, kSwapSeconds)
                      .SetEase(engine::Ease::InOutSine)
                      .OnComplete([self] {
                        PlayerHeightHandler* handler = self.Get();
                        PlayerEntity* owner = handler != nullptr ? handler->Player() : nullptr;
                        if (owner != nullptr) owner->OnSwapHeight = false;
                      });
}

void PlayerHeightHandler::CheckObstacleAbove() {
  PlayerEntity* player = Player();
  const engine::Transform* view = m_transform.Get();
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (player == nullptr || view == nullptr || world == nullptr) return;
  // The ray starts inside the player's own hit box, which queries then skip; the capsule sits
  // on the ignore-raycast layer the mask leaves out.
  const float reach = kClearanceTop - view->localPosition().y;
  player->IsObstacleAbove = reach > 0.f && world->Raycast(view->position(), view->Up(), reach,
                                                          engine::Layers::kDefaultRaycastMask);
}

}  // namespace game
