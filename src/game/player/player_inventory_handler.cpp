#include "game/player/player_inventory_handler.h"

#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/player/player_entity.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;

void PlayerInventoryHandler::OnEntityStart() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  m_Subscriptions.Listen(ItemOperationMessageHub::GearUp,
                         {this, &PlayerInventoryHandler::GearUpNewWeapon});
  m_Subscriptions.Listen(ItemOperationMessageHub::RequestUnequipOps,
                         {this, &PlayerInventoryHandler::RespondUnequipOps});
  backpackToggleFlag = false;
  UIMessageHub_Ingame::CloseBackpackUI.Invoke();
  // The holster builds the raid's guns under the fake root and gears the first one, which
  // comes back through GearUp before this returns.
  ItemOperationMessageHub::InGameWeaponInit.Invoke(player->fakeRoot);
  player->EquipmentStateFsm().OperateStateCallBack(
      HandEquipState::UnEquip, CallBackOps::AddExitCallback,
      {this, &PlayerInventoryHandler::ExecuteOnUnequipExit});
}

void PlayerInventoryHandler::OnDestroy() {
  m_Subscriptions.Clear();
}

void PlayerInventoryHandler::GearUpNewWeapon(const WeaponDataSO* weaponData,
                                             WeaponInstance* weaponIns) {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  if (player->CurWeaponIns() != nullptr) player->UnregisterWeapon();
  player->RegisterWeapon(weaponData, weaponIns);
}

void PlayerInventoryHandler::RespondUnequipOps(UnequipOperationE op) {
  curUnequipOps = op;
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  if ((op == UnequipOperationE::UseItem || op == UnequipOperationE::SwapGun) &&
      !player->UnequipStateTrigger) {
    player->UnequipStateTrigger = true;
  }
}

void PlayerInventoryHandler::ExecuteOnUnequipExit() {
  if (curUnequipOps == UnequipOperationE::SwapGun) {
    ItemOperationMessageHub::RequestGearCurWeapon.Invoke();
  }
}

}  // namespace game
