#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/items/item_types.h"
#include "game/save/save_types.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class PerkGrid_MainMenu;
class WeaponInstanceSaveData;

/// What can be bought for the selected gun: while it is locked, its unlock for coins or for a
/// rewarded advert; once unlocked, its three perks. Every purchase is a request to the save-data
/// manager, asked after a confirmation; the panel refreshes from the events that manager raises.
class GunOpPanel final : public engine::Component {
 public:
  static constexpr float kLockFadeSeconds = 0.5f;
  static constexpr float kPerkFadeSeconds = 0.3f;
  static constexpr float kMessageSeconds = 1.f;  // a refusal stays this long
  static constexpr int kPerkCount = 3;

  engine::Handle<engine::CanvasGroup> lockPanelCanG;
  engine::Handle<engine::CanvasGroup> perkPanelCanG;
  engine::Handle<engine::Text> unlockDetailText;
  /// Slot 0 damage, 1 spread, 2 recoil.
  std::vector<engine::Handle<PerkGrid_MainMenu>> perkGridList;
  const WeaponDataSO* representWeaponData = nullptr;  // definitions live for the whole run
  /// Whose save record the panel shows; the record itself is asked for each time it is read.
  WeaponNameE representWeaponSaveData = WeaponNameE::M1911;

  void RefreshContent(const WeaponDataSO* d, const WeaponInstanceSaveData* s);
  void ToggleLockPanel(bool isUnlock);
  /// The selected gun was just unlocked: the lock panel fades out as the perks fade in.
  void OnWeaponUnlock();

  void OnCoinUnlockBtnPressed();
  void OnAdUnlockBtnPressed();
  void OnPerkBtnPressed(int idx);

 protected:
  void Start() override;

 private:
  void OpenPerkConfirmPanel(int price, PerkType perkType);
  const WeaponInstanceSaveData* SavedRecord() const;

  engine::Sequence seq;
};

}  // namespace game
