#pragma once

#include "game/core/attempt.h"
#include "game/core/custom_event.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class WeaponDataSO;

/// The contract of a hand-held weapon, implemented by the gun component on a gun model. The
/// holster finds it on the model it instantiates; the equipment machine drives it.
class IWeaponEquipment {
 public:
  virtual ~IWeaponEquipment() = default;

  /// The point of the model around which the held weapon and the arms turn.
  virtual engine::Transform* Pivot() const = 0;
  /// Cartridges in the magazine.
  virtual int CurAmmo() const = 0;
  /// The magazine is empty.
  virtual bool IsMagDry() const = 0;
  /// The model's own animator.
  virtual engine::Animator* WeaponAnim() const = 0;
  /// A successful try fires.
  virtual Attempt<>& Trigger() = 0;
  /// Raised once for every shot that leaves the barrel.
  virtual CustomEvent<>& Firing() = 0;
  /// Raised when firing has paused long enough for the view to recover.
  virtual CustomEvent<>& RecoverRecoil() = 0;

  /// Sets the weapon up from its definition, which outlives the weapon.
  virtual void InitWeapon(const WeaponDataSO* wd) = 0;
  /// Spends and presents one shot.
  virtual void IgniteWeapon() = 0;
  virtual void OnTriggerReleased() = 0;
  /// Whether a reload may start now.
  virtual bool CheckReloadable() = 0;
  /// Moves cartridges from the backpack into the magazine.
  virtual void OnReloadComplete() = 0;
  /// Refreshes the display of reserve ammunition.
  virtual void RefreshBackpackInfo() = 0;
  /// Gives the magazine's cartridges back to the backpack.
  virtual void OnDrop() = 0;
  virtual void OnEnterAim() = 0;
  virtual void OnExitAim() = 0;
};

}  // namespace game
