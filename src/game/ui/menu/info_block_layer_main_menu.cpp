/*
 * Switches a full tap catcher on when the item pop-up is announced and off when it is dismissed,
 * both through hub messages.
 */
#include "game/ui/menu/info_block_layer_main_menu.h"

#include "engine/ui/canvas_group.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"

namespace game {

void InfoBlockLayer_MainMenu::Awake() {
  BaseUIView::Awake();
  // No pop-up is open at the start, so the layer must let taps through.
  SetBlocking(false);
}

void InfoBlockLayer_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  m_Hubs.Listen(UIMessageHub_MainMenu::ShowGridInfo,
                {this, &InfoBlockLayer_MainMenu::OnShowGridInfo});
  // The pop-up's own buttons close it too; the layer must not go on eating the next tap.
  m_Hubs.Listen(UIMessageHub_MainMenu::HideGridInfo,
                {this, &InfoBlockLayer_MainMenu::OnHideGridInfo});
}

void InfoBlockLayer_MainMenu::OnShowGridInfo(InventoryTypeE, ItemGrid_MainMenu*) {
  SetBlocking(true);
}

void InfoBlockLayer_MainMenu::OnPointerClick(engine::PointerEventData&) {
  // The click does not unblock the layer directly; the message comes back through this layer's own
  // HideGridInfo listener, the same route the pop-up's buttons use.
  UIMessageHub_MainMenu::HideGridInfo.Invoke();
}

void InfoBlockLayer_MainMenu::SetBlocking(bool on) {
  if (engine::CanvasGroup* group = canG.Get()) {
    group->blocksRaycasts = on;
    group->interactable = on;
  }
}

}  // namespace game
