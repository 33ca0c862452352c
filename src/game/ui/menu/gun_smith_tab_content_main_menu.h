#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"
#include "game/items/item_types.h"
#include "game/ui/menu/base_ui_view.h"

namespace game {

class GunDetailPanel_MainMenu;
class TabToggleButton_MainMenu;

/// The gunsmith page: a button per gun in the authored order, and the selected gun's detail.
/// The selection survives page switches; every activation of the page, gear change and perk
/// purchase refills the detail from the save data as it is then.
class GunSmithTabContent_MainMenu final : public BaseUIContent {
 public:
  std::vector<engine::Handle<TabToggleButton_MainMenu>> toggleButtonList;
  engine::Handle<GunDetailPanel_MainMenu> gunDetailPanel;
  engine::Handle<TabToggleButton_MainMenu> defaultActiveButton;
  /// Which gun each button shows, by position.
  std::vector<WeaponNameE> orderList;
  std::vector<std::pair<engine::Handle<TabToggleButton_MainMenu>, WeaponNameE>> btnWeaponNameDict;
  engine::Handle<TabToggleButton_MainMenu> curActiveBtn;

  /// Maps the buttons to their guns and selects the default one. An entry of `orderList` with no
  /// button left for it, or naming a gun without a definition, is reported and skipped.
  void InitContent();
  void RefreshContent() override;
  void ReceiveToggleButtonDown(TabToggleButton_MainMenu* btn);
  /// The gun `btn` shows, if it shows one.
  std::optional<WeaponNameE> GunOf(const engine::Handle<TabToggleButton_MainMenu>& btn) const;

 protected:
  void Start() override { InitContent(); }
  void EventRegister() override;

 private:
  void OnWeaponUnlock(WeaponNameE g);
  void OnWeaponPerk(WeaponNameE g);
  void RefreshDetail();
};

}  // namespace game
