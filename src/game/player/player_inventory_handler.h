#pragma once

#include "game/core/hub_subscriptions.h"
#include "game/player/player_component.h"
#include "game/player/player_types.h"

namespace game {

class WeaponDataSO;
class WeaponInstance;

/// The player's own use of what it carries: asks for the raid's guns when the player starts,
/// takes the gun the holster gears into the hands, and puts the hands down before a gun swap,
/// gearing the next gun once the holster clip has played.
class PlayerInventoryHandler final : public PlayerComponent {
 public:
  void OnEntityStart() override;

  /// Why the hands are going down, or went down last.
  UnequipOperationE CurUnequipOps() const { return curUnequipOps; }
  bool BackpackToggleFlag() const { return backpackToggleFlag; }

  /// The holster geared `weaponIns`: the gun in hand (if any) is let go first.
  void GearUpNewWeapon(const WeaponDataSO* weaponData, WeaponInstance* weaponIns);
  /// Puts the hands down for `op`; a gun swap or an item use raises the request once.
  void RespondUnequipOps(UnequipOperationE op);
  /// Leaving the holster clip: a swap gears the holster's selected gun.
  void ExecuteOnUnequipExit();

 protected:
  void OnDestroy() override;

 private:
  bool backpackToggleFlag = false;
  UnequipOperationE curUnequipOps = UnequipOperationE::Spare;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
