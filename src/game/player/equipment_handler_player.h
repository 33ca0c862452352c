#pragma once

#include "game/player/held_weapon.h"
#include "game/player/player_component.h"

namespace game {

/// Connects the gun in hand to the hands: whether it may reload now, and filling its magazine
/// when the reload clip puts the magazine in.
class EquipmentHandler_Player final : public PlayerComponent {
 public:
  /// Takes the player's gun in hand and hooks it up.
  void RegisterWeapon();
  void RegisterEvent();
  void UnregisterWeapon();
  /// Stops filling the gun's magazine; the reload question keeps asking it, and answers no
  /// once its model is gone.
  void UnregisterEvent();

  /// The gun in hand, or nullptr once its model is gone.
  IWeaponEquipment* CurGearWeapon() const { return curGearWeapon.Get(); }

 protected:
  void OnDestroy() override;

 private:
  bool CheckReloadable();
  void OnReloadComplete();

  HeldWeapon curGearWeapon;
  bool m_Listening = false;
};

}  // namespace game
