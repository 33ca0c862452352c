/*
 * Shows either the lock panel or the perk panel for one gun and turns button presses into purchase
 * requests. RefreshContent stores the definition and redraws everything; the button handlers then
 * ask for the save record again, drop presses for things already owned, and check the coins before
 * opening a confirmation. Purchases leave through hub requests carrying values copied at the
 * press, so nothing here changes the save record itself. The instant switch and the animated
 * unlock share seq and the two canvas groups.
 */
#include "game/ui/menu/gun_op_panel.h"

#include <array>
#include <string_view>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/weapon_data_so.h"
#include "game/save/save_records.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"
#include "game/ui/menu/menu_text_format.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/menu/perk_grid_main_menu.h"

namespace game {
namespace {

// The price is a pointer to member, so one table row serves both the display and the purchase:
// index 1 reads reduceInaccuracyPerkPrice from whichever definition is selected and requests
// PerkType::ReduceInaccuracy.
struct PerkSlot {
  std::string_view title;
  int WeaponDataSO::*price;
  PerkType perkType;
};
// By position in the panel; the perk type is what the save-data manager records.
constexpr std::array<PerkSlot, GunOpPanel::kPerkCount> kPerkSlots{{
    {"增加伤害10%", &WeaponDataSO::enhanceDamagePerkPrice, PerkType::EnhanceDamage},
    {"减少射击散布30%", &WeaponDataSO::reduceInaccuracyPerkPrice, PerkType::ReduceInaccuracy},
    {"减少射击后座30%", &WeaponDataSO::reduceRecoilPerkPrice, PerkType::ReduceRecoil},
}};

void ShowMessage(std::string_view text) {
  GlobalMessageHub::ShowTheMessage.Invoke(
      MessageInfo(std::string(text), GunOpPanel::kMessageSeconds));
}

// Alpha only changes the look, so the two input flags are set with it; otherwise an invisible
// panel could still take the taps meant for the one shown.
void SetPanel(const engine::Handle<engine::CanvasGroup>& handle, float alpha, bool blocks) {
  if (engine::CanvasGroup* group = handle.Get()) {
    group->alpha = alpha;
    group->blocksRaycasts = blocks;
    group->interactable = blocks;
  }
}

void ReportAdvert(bool success) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->Report(EventIdDefine::watchAdEventId,
                      EventData()
                          .Add(EventAttributeIdDefine::successId, success)
                          .Add(EventAttributeIdDefine::descId, "武器解锁"));
  }
}

}  // namespace

void GunOpPanel::Start() {
  // Stops at the shorter of the table and the list, so a panel wired with fewer grids is still
  // filled as far as it goes.
  for (std::size_t k = 0; k < kPerkSlots.size() && k < perkGridList.size(); ++k) {
    if (PerkGrid_MainMenu* grid = perkGridList[k].Get()) grid->Init(kPerkSlots[k].title);
  }
}

// Asked for at each press instead of keeping the pointer given to RefreshContent, so the ownership
// checks see the record as it is now. Null means no gun is selected or no record was found.
const WeaponInstanceSaveData* GunOpPanel::SavedRecord() const {
  if (representWeaponData == nullptr) return nullptr;
  return GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Invoke(representWeaponSaveData);
}

void GunOpPanel::RefreshContent(const WeaponDataSO* d, const WeaponInstanceSaveData* s) {
  representWeaponData = d;
  if (d != nullptr) representWeaponSaveData = d->weaponName;
  // Without a record (no save-data manager) the gun reads as locked: nothing can be bought.
  ToggleLockPanel(s != nullptr && s->isUnlock);
  if (engine::Text* text = unlockDetailText.Get()) {
    text->SetText(d != nullptr ? MenuFormat("解锁需{0}硬币", {d->unlockPrice}) : std::string());
  }
  for (std::size_t k = 0; k < kPerkSlots.size() && k < perkGridList.size(); ++k) {
    PerkGrid_MainMenu* grid = perkGridList[k].Get();
    if (grid == nullptr) continue;
    // Without a definition the price reads 0, and without a record the perk reads as not bought.
    grid->RefreshContent(d != nullptr ? d->*kPerkSlots[k].price : 0,
                         s != nullptr && s->HasPerk(kPerkSlots[k].perkType));
  }
}

void GunOpPanel::ToggleLockPanel(bool isUnlock) {
  // An unlock fade still running would go on overwriting the alphas set below.
  KillTween(seq);
  SetPanel(lockPanelCanG, isUnlock ? 0.f : 1.f, !isUnlock);
  SetPanel(perkPanelCanG, isUnlock ? 1.f : 0.f, isUnlock);
}

void GunOpPanel::OnWeaponUnlock() {
  // The perks take taps at once; the lock panel only looks present while it fades.
  SetPanel(lockPanelCanG, 1.f, false);
  SetPanel(perkPanelCanG, 0.f, true);
  KillTween(seq);
  seq = engine::Sequence::Create();
  // Both fades start together, so the perks are fully visible at 0.3 seconds while the lock panel
  // is still fading until 0.5.
  seq.Join(TweenFade(lockPanelCanG, 0.f, kLockFadeSeconds))
      .Join(TweenFade(perkPanelCanG, 1.f, kPerkFadeSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void GunOpPanel::OnCoinUnlockBtnPressed() {
  const WeaponDataSO* d = representWeaponData;
  if (d == nullptr) return;
  const WeaponInstanceSaveData* s = SavedRecord();
  if (s != nullptr && s->isUnlock) return;
  // Checked before the question is put, so the player is never asked to confirm a price already
  // known to be too high. The coins are not taken here; the price travels with the request.
  if (!GlobalMessageHub::CheckIfHaveSoMuchCoin.Invoke(d->unlockPrice)) {
    ShowMessage("硬币不足");
    return;
  }
  // The gun and price are those asked about, whatever is selected when the answer comes.
  const WeaponNameE gun = d->weaponName;
  const int price = d->unlockPrice;
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke(
      "解锁武器", MenuFormat("是否花费<sprite name=\"0\">{0}解锁", {price}),
      [gun, price] { GlobalMessageHub::RequestUnlockWeaponByCoins.Invoke(gun, price); });
}

void GunOpPanel::OnAdUnlockBtnPressed() {
  const WeaponDataSO* d = representWeaponData;
  if (d == nullptr) return;
  const WeaponInstanceSaveData* s = SavedRecord();
  if (s != nullptr && s->isUnlock) return;
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) {
    // No advert service: nothing was watched, so nothing is reported.
    ShowMessage("广告没看完");
    return;
  }
  // Not bound to the panel: a reward earned while the menu went away is still the player's,
  // and the answer needs nothing of the panel.
  const WeaponNameE gun = d->weaponName;
  // Only the gun is captured, by value, since the answer may come long after the press. The second
  // argument is ignored, and the report follows on success and failure alike.
  ads->ShowRewardVideo([gun](bool success, int) {
    if (success) {
      GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(gun);
    } else {
      ShowMessage("广告没看完");
    }
    ReportAdvert(success);
  });
}

void GunOpPanel::OnPerkBtnPressed(int idx) {
  // The index comes from the button, so it is checked before it reaches the table; valid values
  // are 0 to 2.
  if (idx < 0 || idx >= kPerkCount || representWeaponData == nullptr) return;
  const PerkSlot& slot = kPerkSlots[static_cast<std::size_t>(idx)];
  const WeaponInstanceSaveData* s = SavedRecord();
  if (s != nullptr && s->HasPerk(slot.perkType)) return;
  OpenPerkConfirmPanel(representWeaponData->*slot.price, slot.perkType);
}

// Needs representWeaponData to be set, which OnPerkBtnPressed has already checked.
void GunOpPanel::OpenPerkConfirmPanel(int price, PerkType perkType) {
  if (!GlobalMessageHub::CheckIfHaveSoMuchCoin.Invoke(price)) {
    ShowMessage("硬币不足");
    return;
  }
  // Copied out so that the confirmation still names this gun if another is selected before the
  // player answers.
  const WeaponNameE gun = representWeaponData->weaponName;
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke(
      "升级武器", MenuFormat("是否花费<sprite name=\"0\">{0}升级", {price}),
      [gun, price, perkType] {
        GlobalMessageHub::RequestPerkWeaponByCoins.Invoke(gun, price, perkType);
      });
}

}  // namespace game
