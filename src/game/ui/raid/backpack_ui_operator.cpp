/*
 * Connects the backpack screen to the raid's message hubs. Awake subscribes to the open, close and
 * refresh messages, and a refresh asks the item hub for a snapshot and hands its parts to the
 * capacity, stack list and gun widgets. openFlag gates the redraw: while it is false a refresh
 * returns before requesting anything, so both ways of opening set the flag first.
 */
#include "game/ui/raid/backpack_ui_operator.h"

#include "engine/scene/game_object.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_types.h"
#include "game/ui/raid/capacity_display.h"
#include "game/ui/raid/gun_tab.h"
#include "game/ui/raid/item_scroll.h"

namespace game {

void BackpackUIOperator::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenBackpackUI,
                         {this, &BackpackUIOperator::OpenBackpackUI});
  m_Subscriptions.Listen(UIMessageHub_Ingame::CloseBackpackUI,
                         {this, &BackpackUIOperator::CloseBackpackUI});
  m_Subscriptions.Listen(ItemOperationMessageHub::CallRefreshBackpackUI,
                         {this, &BackpackUIOperator::RefreshBackPackView});
  openFlag = false;
  ShowContent(false);
}

void BackpackUIOperator::OnDestroy() {
  m_Subscriptions.Clear();
}

void BackpackUIOperator::ShowContent(bool shown) {
  engine::GameObject* content = backPackContentGo.Get();
  // The activeSelf check makes a repeated call a no-op instead of a second SetActive.
  if (content != nullptr && content->activeSelf() != shown) content->SetActive(shown);
}

void BackpackUIOperator::OpenBackpackUI() {
  // A repeated open message stops here, so it neither redraws nor closes a drop panel that is
  // already up.
  if (openFlag) return;
  openFlag = true;
  RefreshBackPackView();
  ShowContent(true);
  UIMessageHub_Ingame::CloseDropDetailPanel.Invoke();
}

void BackpackUIOperator::CloseBackpackUI() {
  if (!openFlag) return;
  openFlag = false;
  ShowContent(false);
  UIMessageHub_Ingame::CloseDropDetailPanel.Invoke();
}

void BackpackUIOperator::ToggleBackPackOpen() {
  openFlag = !openFlag;
  ShowContent(openFlag);
  // The refresh must follow the flip, since it does nothing while openFlag is false.
  if (openFlag) RefreshBackPackView();
  UIMessageHub_Ingame::CloseDropDetailPanel.Invoke();
}

void BackpackUIOperator::RefreshBackPackView() {
  if (!openFlag) return;
  const BackpackInfo info = ItemOperationMessageHub::RequestBackpackInfo.Invoke();
  if (CapacityDisplay* capacity = capacityDisplay.Get()) {
    capacity->Refresh(info.ConsumedCapacity(), info.SumCapacity());
  }
  if (ItemScroll* list = itemScroll.Get()) list->RefreshItemScroll(info.ItemList());
  if (GunTab* guns = gunTab.Get()) guns->RefreshGunTab(info.WeaponList(), info.GearGunIdx());
}

void BackpackUIOperator::TurnOffBtnPressed() {
  // openFlag stays as it is here; it changes when CloseBackpackUI or a toggle runs.
  UIMessageHub_Ingame::ForceTurnOffScreenUI.Invoke();
}

}  // namespace game
