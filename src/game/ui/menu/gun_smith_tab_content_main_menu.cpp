/*
 * Keeps the gunsmith page's selection and pushes the selected gun into the detail panel.
 * InitContent pairs buttons with guns once at the start; after that a press, a save data change or
 * a perk purchase ends in RefreshDetail, which looks up the gun of curActiveBtn. The pairs in
 * btnWeaponNameDict decide what can be selected, so a button missing from them is hidden and its
 * presses are ignored.
 */
#include "game/ui/menu/gun_smith_tab_content_main_menu.h"

#include <string>

#include "engine/base/log.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/weapon_data_so.h"
#include "game/ui/menu/gun_detail_panel_main_menu.h"
#include "game/ui/menu/gun_op_panel.h"
#include "game/ui/menu/tab_toggle_group_main_menu.h"

namespace game {

void GunSmithTabContent_MainMenu::EventRegister() {
  m_Hubs.Listen(UIMessageHub_MainMenu::OnWeaponSaveDataChange,
                {this, &GunSmithTabContent_MainMenu::RefreshContent});
  m_Hubs.Listen(UIMessageHub_MainMenu::OnWeaponUnlock,
                {this, &GunSmithTabContent_MainMenu::OnWeaponUnlock});
  m_Hubs.Listen(UIMessageHub_MainMenu::OnWeaponPerk,
                {this, &GunSmithTabContent_MainMenu::OnWeaponPerk});
}

void GunSmithTabContent_MainMenu::InitContent() {
  btnWeaponNameDict.clear();
  const std::vector<const WeaponDataSO*>* definitions =
      ItemOperationMessageHub::RequestAllWeaponData.Invoke();
  // Without buttons or weapon definitions no pairs are made, and the loop further down then hides
  // every button that still exists.
  if (!toggleButtonList.empty() && definitions != nullptr && !definitions->empty()) {
    for (std::size_t i = 0; i < orderList.size(); ++i) {
      const WeaponNameE g = orderList[i];
      // Guns beyond the last button have nowhere to go: with five guns and four buttons, index 4
      // is reported and the loop ends.
      if (i >= toggleButtonList.size()) {
        engine::Log::Errorf(
            "GunSmith: orderList has %zu guns for %zu buttons; %s and the guns after it are "
            "not shown",
            orderList.size(), toggleButtonList.size(), std::string(WeaponNameText(g)).c_str());
        break;
      }
      const WeaponDataSO* d = ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(g);
      TabToggleButton_MainMenu* button = toggleButtonList[i].Get();
      if (d == nullptr || button == nullptr) {
        engine::Log::Errorf("GunSmith: orderList[%zu] %s has %s; its button is skipped", i,
                            std::string(WeaponNameText(g)).c_str(),
                            d == nullptr ? "no weapon definition" : "no button");
        continue;
      }
      // Pairs are made only for entries that have both a definition and a living button, so
      // skipping one entry does not shift the guns after it.
      button->RefreshUI(d->id, d->description, d->gunIcon);
      btnWeaponNameDict.emplace_back(toggleButtonList[i], g);
    }
  }
  // A button left without a gun would offer one that is not there.
  for (const auto& handle : toggleButtonList) {
    TabToggleButton_MainMenu* button = handle.Get();
    if (button != nullptr && !GunOf(handle)) button->gameObject()->SetActive(false);
  }
  curActiveBtn = defaultActiveButton;
  if (TabToggleButton_MainMenu* button = curActiveBtn.Get()) button->ToggleButtonState(true);
  RefreshDetail();
}

// Searches the pairs in order; an unset handle or a skipped button gives an empty result, which
// callers take as no selection.
std::optional<WeaponNameE> GunSmithTabContent_MainMenu::GunOf(
    const engine::Handle<TabToggleButton_MainMenu>& btn) const {
  for (const auto& [button, gun] : btnWeaponNameDict) {
    if (button == btn) return gun;
  }
  return std::nullopt;
}

void GunSmithTabContent_MainMenu::RefreshDetail() {
  const std::optional<WeaponNameE> gun = GunOf(curActiveBtn);
  GunDetailPanel_MainMenu* detail = gunDetailPanel.Get();
  if (gun && detail != nullptr) detail->RefreshContent(*gun);
}

void GunSmithTabContent_MainMenu::RefreshContent() {
  RefreshDetail();
}

void GunSmithTabContent_MainMenu::ReceiveToggleButtonDown(TabToggleButton_MainMenu* btn) {
  const auto pressed = engine::Handle<TabToggleButton_MainMenu>::From(btn);
  // A button with no gun (skipped at start) selects nothing.
  if (btn == nullptr || pressed == curActiveBtn || !GunOf(pressed)) return;
  // The old button is switched off before curActiveBtn is overwritten, as that handle is the only
  // record of which one was lit.
  if (TabToggleButton_MainMenu* current = curActiveBtn.Get()) current->ToggleButtonState(false);
  curActiveBtn = pressed;
  btn->ToggleButtonState(true);
  RefreshDetail();
}

void GunSmithTabContent_MainMenu::OnWeaponUnlock(WeaponNameE g) {
  const GunDetailPanel_MainMenu* detail = gunDetailPanel.Get();
  // An empty result never equals a gun, so this also stops when nothing is selected. A gun that is
  // not on display needs no update now, because selecting it refills the detail.
  if (detail == nullptr || GunOf(curActiveBtn) != g) return;
  if (GunOpPanel* panel = detail->gunOpPanel.Get()) panel->OnWeaponUnlock();
}

void GunSmithTabContent_MainMenu::OnWeaponPerk(WeaponNameE g) {
  if (GunOf(curActiveBtn) == g) RefreshContent();
}

}  // namespace game
