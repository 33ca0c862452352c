#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
struct ModelAsset;
class Transform;
}  // namespace engine

namespace game {

class PlayerEntity;

/// Poses the first-person arms on the gun in hand: each hand sits on the gun's grip node for
/// that hand and its forearm points back towards a fixed elbow, so the hands follow the gun
/// however its pivot, springs and animator move it. The arms hide while no gun is in hand.
class FirstPersonArms final : public engine::Component {
 public:
  // Elbows in the arms root's space: low and behind the hands, off screen.
  static constexpr glm::vec3 kRightElbow{0.3f, -0.4f, -0.05f};  // metres
  static constexpr glm::vec3 kLeftElbow{-0.3f, -0.42f, 0.05f};    // metres

  engine::Handle<PlayerEntity> player;
  engine::Handle<engine::Transform> rightArm;
  engine::Handle<engine::Transform> leftArm;

  /// Puts both arms, drawn with `armModel` (nothing when null), under the player's arms root,
  /// which the springs and the hands' animator move. nullptr (logged) when the player has no
  /// arms root.
  static FirstPersonArms* Attach(PlayerEntity& player,
                                 std::shared_ptr<const engine::ModelAsset> armModel);

 protected:
  void LateUpdate() override;

 private:
  void FindGrips(engine::GameObject* gun);
  void SetArmsShown(bool shown);

  engine::Handle<engine::GameObject> m_Gun;
  engine::Handle<engine::Transform> m_RightGrip;
  engine::Handle<engine::Transform> m_LeftGrip;
  bool m_Shown = true;
  bool m_GripsChanged = false;  // visibility is decided again for new grips
};

}  // namespace game
