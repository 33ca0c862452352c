#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/item_types.h"

namespace game {

class CrackObj_Mission;
class ItemDataSO;
class PoolableObject;
class WeaponDataSO;

/// Anything the player can look at and pick up or use: a gun, gun parts, a medical item,
/// ammunition, or the interaction handle of a crack target. It knows what it represents and
/// how many units are left, and goes back to its pool when emptied.
class ItemPickable final : public engine::Component {
 public:
  ItemTypeE itemType = ItemTypeE::Ammo;
  const ItemDataSO* itemData = nullptr;              // every kind but Weapon
  const WeaponDataSO* weaponData = nullptr;          // Weapon only
  engine::Handle<engine::Component> missionObjComp;  // MissionObj only: the crack target
  int itemCount = 0;
  engine::Handle<PoolableObject> poComp;
  engine::Handle<engine::Component> meshRender;  // the drawing switched by distance culling
  bool renderToggleFlag = true;

  ItemTypeE ItemType() const { return itemType; }
  /// The gun's item name for a Weapon, the definition's otherwise; the first item name when
  /// neither definition is set (a mission handle has none).
  ItemNameE ItemName() const;
  const WeaponDataSO* WeaponData() const { return weaponData; }
  /// The crack target of a MissionObj handle; null for every other kind.
  CrackObj_Mission* MissionObjComp() const;
  int ItemCount() const { return itemCount; }
  std::string ItemDescription() const;
  std::string ItemDisplayName() const;
  /// Ammunition reads "name(count)"; every other kind its display name.
  std::string ItemLabelText() const;
  /// The pickable asset of the kind: the gun's model reference for a Weapon; empty when the
  /// definition is missing.
  std::string ItemAssetRefGuid() const;

  void Init(int representCount) { itemCount = representCount; }
  /// The item manager took `pickedCount` units; more than are left is refused ("ItemOverPicked").
  void ItemHasBeenPicked(int pickedCount);
  /// An empty pickable goes back to its pool; without a known pool it stays where it is.
  void CheckIfRecycleNeeded();
  void ToggleRender(bool flag);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
