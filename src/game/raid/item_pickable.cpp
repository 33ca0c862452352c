/*
 * Answers what a pickable stands for by choosing between weaponData, itemData and the crack target
 * according to itemType. Taking units lowers itemCount, and reaching zero hands the object to its
 * pool. Registration for culling follows enabling and disabling, while ToggleRender switches only
 * the drawing.
 */
#include "game/raid/item_pickable.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/item_data_so.h"
#include "game/items/weapon_data_so.h"
#include "game/raid/crack_obj_mission.h"
#include "game/resources/poolable_object.h"

namespace game {

// A Weapon without weaponData falls through to itemData here, whereas its display name and asset
// guid come back empty.
ItemNameE ItemPickable::ItemName() const {
  if (itemType == ItemTypeE::Weapon && weaponData != nullptr) return weaponData->weaponItemItemName;
  if (itemData != nullptr) return itemData->itemName;
  return ItemNameE::AmmoPack_45ACP;
}

CrackObj_Mission* ItemPickable::MissionObjComp() const {
  if (itemType != ItemTypeE::MissionObj) return nullptr;
  return dynamic_cast<CrackObj_Mission*>(missionObjComp.Get());
}

std::string ItemPickable::ItemDescription() const {
  return itemData != nullptr ? itemData->description : std::string();
}

std::string ItemPickable::ItemDisplayName() const {
  if (itemType == ItemTypeE::MissionObj) {
    const CrackObj_Mission* target = MissionObjComp();
    return target != nullptr ? target->DisplayName() : std::string();
  }
  if (itemType == ItemTypeE::Weapon) return weaponData != nullptr ? weaponData->id : std::string();
  return itemData != nullptr ? itemData->itemDisplayName : std::string();
}

std::string ItemPickable::ItemLabelText() const {
  if (itemType == ItemTypeE::Ammo) {
    return ItemDisplayName() + "(" + std::to_string(itemCount) + ")";
  }
  return ItemDisplayName();
}

std::string ItemPickable::ItemAssetRefGuid() const {
  if (itemType == ItemTypeE::Weapon) {
    return weaponData != nullptr ? weaponData->gunAssetReference : std::string();
  }
  return itemData != nullptr ? itemData->itemAssetReference : std::string();
}

// With 5 left, taking 7 changes nothing, and taking 5 leaves 0 and starts the return to the pool.
void ItemPickable::ItemHasBeenPicked(int pickedCount) {
  if (itemCount < pickedCount) {
    engine::Log::Warning("ItemOverPicked");
    return;
  }
  itemCount -= pickedCount;
  CheckIfRecycleNeeded();
}

void ItemPickable::CheckIfRecycleNeeded() {
  if (itemCount != 0) return;
  PoolableObject* po = poComp.Get();
  if (po == nullptr) return;
  // The guid has to be set before InitiativeReturn, so a missing one is looked up by item name
  // first.
  if (po->PoolAssetGuid().empty()) {
    const std::string* guid = ItemOperationMessageHub::RequestItemGuid.Invoke(ItemName());
    if (guid == nullptr) return;
    po->SetPoolAssetGuid(*guid);
  }
  po->InitiativeReturn();
}

void ItemPickable::ToggleRender(bool flag) {
  // Repeated calls stop here, so renderToggleFlag has to start out matching the renderer's real
  // state.
  if (flag == renderToggleFlag) return;
  renderToggleFlag = flag;
  if (engine::Component* renderer = meshRender.Get()) renderer->SetEnabled(flag);
}

void ItemPickable::Start() {
  // A level's pickables may wake before the manager that culls them; the first frame comes
  // after every creation hook of the level, so it meets the manager.
  IngameMessageHub::RegisterCullingItempickable.Invoke(transform()->handle(), this);
}

// Start sends the same registration again, so the receiver can be handed one pickable twice.
void ItemPickable::OnEnable() {
  IngameMessageHub::RegisterCullingItempickable.Invoke(transform()->handle(), this);
}

void ItemPickable::OnDisable() {
  IngameMessageHub::UnregisterCullingItempickable.Invoke(transform()->handle(), this);
}

}  // namespace game
