#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/player/player_component.h"
#include "game/player/player_types.h"

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

namespace game {

/// Capsule heights of the two stances, in metres.
struct PlayerHeightSettings {
  float height_stand = 1.8f;
  float height_crouch = 1.2f;
  float headOffset = 0.2f;  // from the top of the capsule down to the view point
};

/// Crouches and stands the player as the movement machine enters and leaves crouching and
/// sliding: resizes the capsule at once and eases the view point (its own object) to the new
/// eye height. While crouched it watches for something overhead that forbids standing up.
class PlayerHeightHandler : public PlayerComponent, public PlayerHeightSettings {
 public:
  /// Seconds the view point takes to reach a new eye height.
  static constexpr float kSwapSeconds = 0.3f;
  /// Height above the feet the stand-up check reaches to, metres.
  static constexpr float kClearanceTop = 2.f;
  /// Capsule heights closer than this count as the same stance, metres.
  static constexpr float kSameHeight = 0.01f;

  void OnEntityStart() override;
  void OnEnterCrouch();
  void OnRecoverStand();
  void CheckObstacleAbove();

  engine::Transform* ThisTransform() const;

  engine::Handle<engine::CharacterController> charCtrl;

 protected:
  void Awake() override;

 private:
  void RegistFSM();
  void SwapHeight(HeightState state, float capsuleHeight);

  engine::Handle<engine::Transform> m_transform;
  engine::Tween m_HeightTween;
};

}  // namespace game
