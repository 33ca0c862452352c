#pragma once

#include <string_view>

#include "engine/scene/handle.h"
#include "game/player/player_component.h"

namespace engine {
class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// Makes the view fall over like a dropped head when the player dies: the world camera rides a
/// small rigid box that is pushed sideways and rolls until it rests; revive puts the camera
/// back on the view. Follows the player's death flag.
class DeathPerformer_Player final : public PlayerComponent {
 public:
  static constexpr std::string_view kStopRollHead = "StopRollHead";

  engine::Handle<engine::Transform> thisTransform;
  engine::Handle<engine::Rigidbody> headRigid;
  engine::Handle<engine::BoxCollider> boxCol;
  engine::Handle<engine::Transform> worldCameraRoot;
  engine::Handle<engine::GameObject> FpCam;  // the arms' camera; none until the arms exist
  engine::Handle<engine::Transform> viewRoot;
  engine::Handle<engine::Transform> groundZero;
  float impulse = 2.f;      // newton-seconds, along the head's right axis
  float restSeconds = 3.f;  // seconds the head rolls before it comes to rest

  void PerformDeath();
  void PerformRevive();
  /// The head stops being simulated and its box stops colliding.
  void StopRollHead();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnDeathChanged(bool dead);
  void PlaceOnView();

  engine::Handle<PlayerEntity> m_Watched;
};

}  // namespace game
