#include "game/ui/menu/tab_hub_main_menu.h"

#include "game/core/hubs/ui_message_hub_main_menu.h"

namespace game {

void TabHub_MainMenu::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::OnTabButtonClicked,
                {this, &TabHub_MainMenu::OnTabButtonClicked});
}

void TabHub_MainMenu::SetNewActiveTab(ContentTabE curTabE) {
  curActiveTabE = curTabE;
  m_HasActiveTab = true;
  UIMessageHub_MainMenu::OnTabContentSwapped.Invoke(curTabE);
  // The gun showcase stands behind the gunsmith page; the background would cover it.
  UIMessageHub_MainMenu::ToggleBackGround.Invoke(curTabE != ContentTabE::GunSmith);
}

void TabHub_MainMenu::OnTabButtonClicked(ContentTabE curTabE) {
  if (m_HasActiveTab && curTabE == curActiveTabE) return;
  SetNewActiveTab(curTabE);
}

}  // namespace game
