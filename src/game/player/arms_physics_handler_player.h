#pragma once

#include <map>

#include "engine/scene/handle.h"
#include "game/items/weapon_data_so.h"
#include "game/player/player_component.h"
#include "game/player/spring.h"
#include "game/player/view_comfort.h"

namespace engine {
class Transform;
}

namespace game {

/// The arms' designer values, with their construction defaults.
struct ArmsPhysicsSettings {
  bool UseArmPhysic = true;          // footsteps sway the arms
  float normalImpulseFactor = 1.f;   // x footstep strength, hip carry and every other state
  float aimImpulseFactor = 0.3f;     // x footstep strength while aiming
  float reloadImpulseFactor = 0.5f;  // x footstep strength while reloading
};

/// Moves the arms and the gun in hand on top of their animations: they settle into the sights
/// while aiming, drop and turn while sprinting, and sway and bob with each footstep. It drives
/// the spring of the equipment pivot, which the equipment machine rebuilds for each gun.
class ArmsPhysicsHandler_Player final : public PlayerComponent, public ArmsPhysicsSettings {
 public:
  void OnEntityStart() override;
  void RegisterFsm();
  void RegisterStepCb();

  /// The node the spring moves: the pivot of the gun in hand.
  void SetHandleT(engine::Transform* node);
  engine::Transform* CurHandleT() const { return curHandleT.Get(); }
  /// Binds the spring to the current handle with the movements of the gun in hand; call it
  /// right after SetHandleT with the new pivot.
  void RegisterWeapon();
  void InitSpring(const std::map<SpringMovementType, SpringMovementSetting>& springDict);

  void OnEnterRun();
  void OnExitRun();
  void OnEnterAim();
  void OnExitAim();
  /// Footstep pulses, scaled by the equipment state's factor and the player's shake setting.
  void OnStepHorizontalOffset(float impulse);
  void OnStepRot(float impulse);
  void OnStepVerticalOffset(float impulse);

  /// The footstep factor of the equipment state the hands are in.
  float curImpulseEquipFactor();
  const Spring& MovementSpring() const { return movementSpring; }
  ViewComfort& Comfort() { return m_Comfort; }

 protected:
  void OnDestroy() override;

 private:
  void UnregisterCallbacks();

  engine::Handle<engine::Transform> curHandleT;
  bool m_StepsHeard = false;
  bool m_FsmHooked = false;
  Spring movementSpring;
  ViewComfort m_Comfort;
};

}  // namespace game
