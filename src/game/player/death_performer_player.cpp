/*
 * Turns changes of the player's death flag into a falling camera and back again. Awake subscribes
 * to the flag; a death hangs the camera from this node, lets the body move and schedules
 * StopRollHead, while a revive returns the camera to the view and stops the body at once. Start
 * also stops the body, so the head lies still until a death.
 */
#include "game/player/death_performer_player.h"

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/value.h"
#include "game/player/player_entity.h"

namespace game {

void DeathPerformer_Player::Awake() {
  if (thisTransform.IsUnset()) thisTransform = transform()->handle();
  if (PlayerEntity* player = Player()) {
    player->Death().AddChangeListener({this, &DeathPerformer_Player::OnDeathChanged});
    m_Watched = engine::Handle<PlayerEntity>::From(player);
  }
}

void DeathPerformer_Player::Start() {
  StopRollHead();
}

void DeathPerformer_Player::OnDestroy() {
  // The flag belongs to the entity, which may already be going; it is unhooked only while alive.
  if (PlayerEntity* player = m_Watched.Get()) {
    player->Death().RemoveChangeListener({this, &DeathPerformer_Player::OnDeathChanged});
  }
}

void DeathPerformer_Player::OnDeathChanged(bool dead) {
  if (dead) {
    PerformDeath();
  } else {
    PerformRevive();
  }
}

void DeathPerformer_Player::PlaceOnView() {
  engine::Transform* own = thisTransform.Get();
  const engine::Transform* view = viewRoot.Get();
  if (own == nullptr || view == nullptr) return;
  // The position comes from the view but the rotation from the hierarchy's root, so a tilt of the
  // view itself does not carry into the head's starting pose.
  own->SetPositionAndRotation(view->position(), own->Root()->rotation());
}

void DeathPerformer_Player::PerformDeath() {
  engine::Transform* own = thisTransform.Get();
  if (own == nullptr) return;
  // The head moves to the view before the camera is attached; the other way round, this move would
  // drag the camera along.
  PlaceOnView();
  if (engine::Transform* camera = worldCameraRoot.Get()) camera->SetParent(own, true);
  if (engine::GameObject* arms = FpCam.Get()) arms->SetActive(false);
  // The box collides before the body joins the world, so the body has a shape to simulate.
  if (engine::BoxCollider* box = boxCol.Get()) box->SetEnabled(true);
  if (engine::Rigidbody* body = headRigid.Get()) {
    body->SetKinematic(false);
    body->SetVelocity(glm::vec3(0.f));
    body->SetAngularVelocity(glm::vec3(0.f));
    const engine::Transform* ground = groundZero.Get();
    // A push away from the centre of mass also turns the body, so the place of groundZero affects
    // how the head tips.
    body->AddForceAtPosition(own->Right() * impulse,
                             ground != nullptr ? ground->position() : own->position(),
                             engine::ForceMode::Impulse);
  }
  // A death soon after a revive rolls for the full time again.
  CancelInvoke(kStopRollHead);
  Invoke(kStopRollHead, restSeconds, [this] { StopRollHead(); });
}

void DeathPerformer_Player::PerformRevive() {
  if (engine::Transform* camera = worldCameraRoot.Get()) {
    if (engine::Transform* view = viewRoot.Get()) camera->SetParent(view, false);
    // Zeroed after the change of parent, so the camera lands exactly on the view.
    camera->SetLocalPosition(glm::vec3(0.f));
    camera->SetLocalEulerAngles(glm::vec3(0.f));
  }
  PlaceOnView();
  StopRollHead();
  if (engine::GameObject* arms = FpCam.Get()) arms->SetActive(true);
}

void DeathPerformer_Player::StopRollHead() {
  if (engine::Rigidbody* body = headRigid.Get()) body->SetKinematic(true);
  if (engine::BoxCollider* box = boxCol.Get()) box->SetEnabled(false);
}

}  // namespace game
