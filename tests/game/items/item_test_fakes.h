/*
 * Fakes and cleanup shared by the item tests. MakeFakeGunModel builds the model a holster asks
 * for, GunOf gets from a weapon instance back to the FakeGun on it, and the test reads what that
 * gun recorded. FakePickable does the same recording for pick operations. The message hubs and the
 * drop log are static, so they outlive a test and must be put back to empty around it.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"

namespace items_test {

/// A gun component that only counts what the holster tells it. Dropping it gives its magazine
/// back through the hub, as the real gun does.
class FakeGun final : public engine::Component, public game::IWeaponEquipment {
 public:
  // Shared by all fake guns and not owned. Null turns logging off; a test that points it at a
  // local vector must set it back to null before that vector is destroyed.
  static inline std::vector<std::string>* s_DropLog = nullptr;  // model names, in drop order

  int curAmmo = 0;
  int refreshes = 0;
  // Stays null until InitWeapon runs. OnDrop reads it whenever curAmmo is above 0, so a test that
  // sets curAmmo by hand must initialise the gun first.
  const game::WeaponDataSO* initData = nullptr;

  engine::Transform* Pivot() const override { return transform(); }
  int CurAmmo() const override { return curAmmo; }
  bool IsMagDry() const override { return curAmmo == 0; }
  engine::Animator* WeaponAnim() const override { return nullptr; }
  game::Attempt<>& Trigger() override { return m_Trigger; }
  game::CustomEvent<>& Firing() override { return m_Firing; }
  game::CustomEvent<>& RecoverRecoil() override { return m_RecoverRecoil; }
  void InitWeapon(const game::WeaponDataSO* wd) override {
    initData = wd;
    // The gun starts with a full magazine and asks no backpack for the rounds. The definition must
    // not be null and has to outlive the gun, since OnDrop reads it again.
    curAmmo = wd->magSize;
  }
  void IgniteWeapon() override {}
  void OnTriggerReleased() override {}
  bool CheckReloadable() override { return false; }
  void OnReloadComplete() override {}
  void RefreshBackpackInfo() override { ++refreshes; }
  void OnDrop() override {
    if (s_DropLog != nullptr) s_DropLog->push_back(gameObject()->name());
    // A gun dropped with 7 rounds invokes the hub with its ammo kind and 7; an empty one sends
    // nothing. Zeroing the count afterwards keeps a second drop from returning the same rounds
    // twice.
    if (curAmmo > 0)
      game::ItemOperationMessageHub::RequestReturnAmmo.Invoke(initData->ammoName, curAmmo);
    curAmmo = 0;
  }
  void OnEnterAim() override {}
  void OnExitAim() override {}

 private:
  game::Attempt<> m_Trigger;
  game::CustomEvent<> m_Firing;
  game::CustomEvent<> m_RecoverRecoil;
};

/// Builds a gun model carrying a FakeGun for any key but "Gun_Missing" (no model) and
/// "Gun_NoComponent" (a model without a gun).
inline engine::GameObject* MakeFakeGunModel(std::string_view key, engine::Transform* parent) {
  // Returns before anything is created, so a failed build leaves no stray object under the parent.
  if (key == "Gun_Missing") return nullptr;
  engine::GameObject* model = engine::GameObject::Create(key, parent);
  if (key != "Gun_NoComponent") model->AddComponent<FakeGun>();
  return model;
}

inline FakeGun* GunOf(const game::WeaponInstance* instance) {
  // Gives null when the component is not a FakeGun, and callers dereference the result directly,
  // so use it on guns built by MakeFakeGunModel.
  return dynamic_cast<FakeGun*>(instance->WeaponComp());
}

/// Something that reads like a pickable, for the item manager's pick operations.
struct FakePickable {
  // Setting weapon does not change this field, so a pickable gun needs both set.
  game::ItemTypeE type = game::ItemTypeE::Ammo;
  game::ItemNameE name = game::ItemNameE::AmmoPack_45ACP;
  const game::WeaponDataSO* weapon = nullptr;
  int count = 0;
  std::vector<int> picks;

  game::ItemTypeE ItemType() const { return type; }
  // A weapon's own item name takes precedence over the name field.
  game::ItemNameE ItemName() const { return weapon != nullptr ? weapon->weaponItemItemName : name; }
  const game::WeaponDataSO* WeaponData() const { return weapon; }
  int ItemCount() const { return count; }
  void ItemHasBeenPicked(int pickedCount) {
    // Keeps the reported amounts in order. The count is not clamped: picking 40 of 100 leaves 60,
    // and picking more than is there goes negative, which a test can see.
    picks.push_back(pickedCount);
    count -= pickedCount;
  }
};

/// Clears every hub member the item tests touch, so no listener or handler leaks between tests.
inline void ResetItemHubs() {
  using Hub = game::ItemOperationMessageHub;
  // Handlers installed with Set are removed by Reset, listeners added with AddListener by Clear. A
  // hub member that a new item test starts to use has to be added to this list, or its handler may
  // still be called after the objects behind it are gone.
  Hub::FoundSomethingPickable.Reset();
  Hub::PickUpItem.Clear();
  Hub::RequestConsumeItem.Reset();
  Hub::DropItem.Clear();
  Hub::RequestReturnAmmo.Clear();
  Hub::CleanTheWeaponOnExit.Clear();
  Hub::RequestTransferItem2BackPack.Clear();
  Hub::RequestTransferItem2WareHouse.Clear();
  Hub::RequestSellItem.Clear();
  Hub::RequestBuyItem.Clear();
  Hub::CallRefreshBackpackUI.Clear();
  Hub::CallRefreshWareHouseUI.Clear();
  Hub::PlayerGenDropItem.Clear();
  Hub::InGameWeaponInit.Clear();
  Hub::GearUp.Clear();
  Hub::SwapGunByIdx.Clear();
  Hub::PickUpGun.Clear();
  Hub::CheckBackPackItemCount.Reset();
  Hub::RequestBackpackInfo.Reset();
  Hub::RequestItemStorageInfo.Reset();
  Hub::CheckIfCanPutInItem.Reset();
  Hub::RequestAllWeaponData.Reset();
  Hub::RequestWeaponDataByWeaponName.Reset();
  Hub::RequestGearCurWeapon.Clear();
  Hub::RequestUnequipOps.Clear();
  Hub::OnBackpackCapacityUpgraded.Clear();
  Hub::RequestSaveWeaponGearStatsIngame.Clear();
  using Global = game::GlobalMessageHub;
  Global::RequestItemSaveData.Reset();
  Global::RequestWeaponSaveData.Reset();
  Global::RequestWeaponInsSaveDataByWeaponName.Reset();
  Global::RequestSaveBackPackItemData.Clear();
  Global::RequestDestroyBackpackItem.Clear();
  Global::SyncBackPackItemData.Clear();
  Global::SyncWareHouseItemData.Clear();
  Global::SyncAllItemData.Clear();
  Global::SyncWeaponGearList.Clear();
  Global::OnPlayerGainCoin.Clear();
  Global::RequestConsumeCoin.Reset();
  game::IngameMessageHub::GetCurEquipState.Reset();
  game::UIMessageHub_Ingame::RefreshWeaponHolsterTab.Clear();
}

}  // namespace items_test
