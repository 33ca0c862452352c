#pragma once

#include <map>

#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"
#include "game/player/player_component.h"
#include "game/player/player_types.h"

namespace engine {
class GameObject;
}

namespace game {

class ItemDataSO;
class WeaponDataSO;
class WeaponInstance;

/// The item use under way: what was taken out of the backpack for it, and whether its effect
/// has reached the player yet.
struct ItemOpsInfo {
  ItemOpsInfo() = default;
  ItemOpsInfo(const ItemDataSO* data, int count) : ItemData(data), OpCount(count) {}

  const ItemDataSO* ItemData = nullptr;
  int OpCount = 0;
  bool isAffected = false;
};

/// The player's own use of what it carries: asks for the raid's guns when the player starts,
/// takes the gun the holster gears into the hands, opens and closes the backpack screen, and
/// uses a medical item through the hands' item clip, which heals at a set point of the clip.
/// The hands go down first for a gun swap or an item use.
class PlayerInventoryHandler final : public PlayerComponent {
 public:
  /// The hand-held model of each usable item, shown while it is used.
  std::map<ItemNameE, engine::Handle<engine::GameObject>> itemGoDict;

  void OnEntityStart() override;

  /// Why the hands are going down, or went down last.
  UnequipOperationE CurUnequipOps() const { return curUnequipOps; }
  bool BackpackToggleFlag() const { return backpackToggleFlag; }
  const ItemOpsInfo& CurItemOpsInfo() const { return curItemOpsInfo; }

  /// The holster geared `weaponIns`: the gun in hand (if any) is let go first.
  void GearUpNewWeapon(const WeaponDataSO* weaponData, WeaponInstance* weaponIns);
  /// Puts the hands down for `op`; a gun swap or an item use raises the request once.
  void RespondUnequipOps(UnequipOperationE op);
  /// Leaving the holster clip: a swap gears the holster's selected gun.
  void ExecuteOnUnequipExit();
  void ToggleOpenBackpackUI();
  void ForceTurnOffScreenUI();
  /// The backpack screen's use button: false when the hands are busy, the item has no model to
  /// hold, or the backpack had none. A medical item is then used through the item clip.
  bool RespondConsumeItemBtnPressed(const ItemDataSO* itemData, int count);
  void OnUseItemUpdate();
  /// Hides the item; units taken for a use that ended before its effect go back into the
  /// backpack.
  void OnUseItemExit();

 protected:
  void OnDestroy() override;

 private:
  void ShowItem(bool shown);

  bool backpackToggleFlag = false;
  UnequipOperationE curUnequipOps = UnequipOperationE::Spare;
  ItemOpsInfo curItemOpsInfo;
  engine::Handle<engine::GameObject> curItemGo;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
