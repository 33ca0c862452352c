/*
 * Connects the backpack screen, the gun changes and the use of items to the state machine of the
 * player's hands. Using a medical item takes it from stock, shows its model and asks the hands to
 * put the gun away; the UseItem callbacks then heal partway through the clip and tidy up on exit.
 * Two fields carry state between these steps: curUnequipOps holds why the gun was put away, and
 * curItemOpsInfo holds the item in use.
 */
#include "game/player/player_inventory_handler.h"

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_data_so.h"
#include "game/player/anim_handler_player.h"
#include "game/player/player_entity.h"

namespace game {

using CoreFrame::FSM_Tamu::CallBackOps;

void PlayerInventoryHandler::OnEntityStart() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  HubSubscriptions& hubs = m_Subscriptions;
  // Must be subscribed before InGameWeaponInit is invoked below, or the first gun would be geared
  // with nobody here to register it.
  hubs.Listen(ItemOperationMessageHub::GearUp, {this, &PlayerInventoryHandler::GearUpNewWeapon});
  hubs.Listen(ItemOperationMessageHub::RequestUnequipOps,
              {this, &PlayerInventoryHandler::RespondUnequipOps});
  hubs.Listen(UIMessageHub_Ingame::ForceTurnOffScreenUI,
              {this, &PlayerInventoryHandler::ForceTurnOffScreenUI});
  hubs.Answer(UIMessageHub_Ingame::OnItemConsumeBtnPressed,
              {this, &PlayerInventoryHandler::RespondConsumeItemBtnPressed});
  player->OnBackPackButtonDown().AddListener({this, &PlayerInventoryHandler::ToggleOpenBackpackUI});
  backpackToggleFlag = false;
  UIMessageHub_Ingame::CloseBackpackUI.Invoke();
  // The holster builds the raid's guns under the fake root and gears the first one, which
  // comes back through GearUp before this returns.
  ItemOperationMessageHub::InGameWeaponInit.Invoke(player->fakeRoot);
  // Item models stay hidden until RespondConsumeItemBtnPressed shows the one in use.
  for (auto& [name, model] : itemGoDict) {
    if (engine::GameObject* go = model.Get()) go->SetActive(false);
  }
  auto& fsm = player->EquipmentStateFsm();
  fsm.OperateStateCallBack(HandEquipState::UnEquip, CallBackOps::AddExitCallback,
                           {this, &PlayerInventoryHandler::ExecuteOnUnequipExit});
  fsm.OperateStateCallBack(HandEquipState::UseItem, CallBackOps::AddActCallback,
                           {this, &PlayerInventoryHandler::OnUseItemUpdate});
  fsm.OperateStateCallBack(HandEquipState::UseItem, CallBackOps::AddExitCallback,
                           {this, &PlayerInventoryHandler::OnUseItemExit});
}

void PlayerInventoryHandler::OnDestroy() {
  m_Subscriptions.Clear();
  if (PlayerEntity* player = Player()) {
    // This listener sits on the entity's own event, outside m_Subscriptions, so Clear does not
    // remove it.
    player->OnBackPackButtonDown().RemoveListener(
        {this, &PlayerInventoryHandler::ToggleOpenBackpackUI});
  }
}

void PlayerInventoryHandler::GearUpNewWeapon(const WeaponDataSO* weaponData,
                                             WeaponInstance* weaponIns) {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  // The old gun is unregistered first so that two are not registered at once. The first gun of a
  // raid finds none and skips this.
  if (player->CurWeaponIns() != nullptr) player->UnregisterWeapon();
  player->RegisterWeapon(weaponData, weaponIns);
}

void PlayerInventoryHandler::RespondUnequipOps(UnequipOperationE op) {
  // Kept for ExecuteOnUnequipExit, which runs later, when the machine leaves UnEquip; the latest
  // request wins.
  curUnequipOps = op;
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  if ((op == UnequipOperationE::UseItem || op == UnequipOperationE::SwapGun) &&
      !player->UnequipStateTrigger) {
    player->UnequipStateTrigger = true;
  }
}

void PlayerInventoryHandler::ExecuteOnUnequipExit() {
  // After a swap the newly chosen gun is requested. After UseItem nothing is, because the item
  // takes over the hands.
  if (curUnequipOps == UnequipOperationE::SwapGun) {
    ItemOperationMessageHub::RequestGearCurWeapon.Invoke();
  }
}

void PlayerInventoryHandler::ToggleOpenBackpackUI() {
  // The flag, the screen and the input lock change together: OnScreenUIOpen makes PlayerInput
  // lock, and OnScreenUIClose releases it.
  if (backpackToggleFlag) {
    backpackToggleFlag = false;
    UIMessageHub_Ingame::CloseBackpackUI.Invoke();
    InputMessageHub::OnScreenUIClose.Invoke();
  } else {
    backpackToggleFlag = true;
    UIMessageHub_Ingame::OpenBackpackUI.Invoke();
    InputMessageHub::OnScreenUIOpen.Invoke();
  }
}

void PlayerInventoryHandler::ForceTurnOffScreenUI() {
  // Cleared whatever its value, so the next press of the backpack button opens the screen instead
  // of closing one already gone.
  backpackToggleFlag = false;
  InputMessageHub::OnScreenUIClose.Invoke();
  UIMessageHub_Ingame::CloseBackpackUI.Invoke();
}

bool PlayerInventoryHandler::RespondConsumeItemBtnPressed(const ItemDataSO* itemData, int count) {
  PlayerEntity* player = Player();
  if (player == nullptr || itemData == nullptr) return false;
  const HandEquipState state = player->CurEquipState();
  // The checks that can refuse come before the stock is touched, so an item is not taken when the
  // hands are busy or it has no model to show.
  if (state != HandEquipState::Idle && state != HandEquipState::Aim) return false;
  auto model = itemGoDict.find(itemData->ItemName());
  curItemGo = model != itemGoDict.end() ? model->second : engine::Handle<engine::GameObject>();
  engine::GameObject* go = curItemGo.Get();
  if (go == nullptr) return false;
  const int taken = ItemOperationMessageHub::RequestConsumeItem.Invoke(itemData->ItemName(), count);
  if (taken <= 0) return false;
  if (itemData->ItemType() != ItemTypeE::Medic) return true;
  go->SetActive(true);
  // Stores the amount really taken, not the amount asked for, because OnUseItemExit gives this
  // number back: if 3 are asked for and 1 is taken, 1 is returned.
  curItemOpsInfo = ItemOpsInfo(itemData, taken);
  if (AnimHandler_Player* anim = player->AnimHandler()) {
    anim->FetchItemAnimData(go->GetComponent<engine::Animator>(), itemData->ItemAnimIdx());
  }
  // Comes last, since it reaches RespondUnequipOps and sets the hands moving; the item record and
  // its clip must be in place by then.
  ItemOperationMessageHub::RequestUnequipOps.Invoke(UnequipOperationE::UseItem);
  return true;
}

void PlayerInventoryHandler::OnUseItemUpdate() {
  const ItemDataSO* data = curItemOpsInfo.ItemData;
  // This runs repeatedly while the hands are in UseItem, and isAffected limits the effect to once
  // per use.
  if (curItemOpsInfo.isAffected || data == nullptr) return;
  PlayerEntity* player = Player();
  const AnimHandler_Player* anim = player != nullptr ? player->AnimHandler() : nullptr;
  if (anim == nullptr) return;
  // The clip must be past the threshold, not just at it: with 0.6, progress of 0.6 still waits and
  // 0.61 heals.
  if (anim->GetCurAnimClipProcess("UseItem") <= data->ItemAffectAnimThreshold()) return;
  if (data->ItemType() == ItemTypeE::Medic) player->ReceiveHealing(data->ItemEffectCoe());
  // From here on the item counts as spent, and OnUseItemExit no longer gives it back.
  curItemOpsInfo.isAffected = true;
}

void PlayerInventoryHandler::OnUseItemExit() {
  if (engine::GameObject* go = curItemGo.Get()) go->SetActive(false);
  // A reload or a swap out of the item clip before the needle went in must not eat the item.
  const ItemDataSO* data = curItemOpsInfo.ItemData;
  if (data != nullptr && !curItemOpsInfo.isAffected && curItemOpsInfo.OpCount > 0) {
    ItemOperationMessageHub::RequestReturnAmmo.Invoke(data->ItemName(), curItemOpsInfo.OpCount);
    ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
  }
  // The empty record has no item data, so a later update or exit finds nothing to apply or return
  // twice.
  curItemOpsInfo = ItemOpsInfo();
}

}  // namespace game
