/*
 * Announces a tab's page when the tab is pressed and lights or dims the tab when a page swap is
 * reported. The press does not change the look itself, so the highlight follows the page that was
 * really chosen, even if the swap came from elsewhere.
 */
#include "game/ui/menu/tab_button_main_menu.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {
void TabButton_MainMenu::EventRegister() {
  BaseUIView::EventRegister();
  // The cast picks the overload without arguments, since the base's ToggleActive is visible under
  // the same name.
  OnActive.AddListener(
      {this, static_cast<void (TabButton_MainMenu::*)()>(&TabButton_MainMenu::ToggleActive)});
  OnInactive.AddListener({this, &TabButton_MainMenu::ToggleInactive});
  m_Hubs.Listen(UIMessageHub_MainMenu::OnTabContentSwapped,
                {this, &TabButton_MainMenu::OnContentTabSwap});
}

void TabButton_MainMenu::OnPointerDown(engine::PointerEventData&) {
  UIMessageHub_MainMenu::OnTabButtonClicked.Invoke(representContentTab);
}

void TabButton_MainMenu::OnContentTabSwap(ContentTabE curActiveTabE) {
  ToggleActive(curActiveTabE == representContentTab);
}

void TabButton_MainMenu::ToggleActive() {
  PlayLook(true);
}

void TabButton_MainMenu::ToggleInactive() {
  PlayLook(false);
}

void TabButton_MainMenu::PlayLook(bool active) {
  KillTween(m_Anim);
  m_Anim = PlaySelectLook(engine::Handle<engine::Trackable>::From(this), anim, tabTextList, active);
}

}  // namespace game
