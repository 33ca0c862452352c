/*
 * Fills the selected gun's labels from two hub lookups, its definition and its save record, then
 * hands both to the purchase panel and turns the showcase. The label texts appear through a
 * scrambled reveal on unscaled time. RefreshContent sets the represented gun, and the gear buttons
 * act on that gun, so a selection has to go through it first.
 */
#include "game/ui/menu/gun_detail_panel_main_menu.h"

#include <array>
#include <string>

#include "engine/loop/engine.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/weapon_data_so.h"
#include "game/save/save_records.h"
#include "game/ui/menu/gun_op_panel.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {
namespace {

// By GearingStatsE.
constexpr std::array<std::string_view, 3> kGearTexts{"未装备", "已装备于1", "已装备于2"};

}  // namespace

void GunDetailPanel_MainMenu::Awake() {
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "GunSmithNameReveal");
}

void GunDetailPanel_MainMenu::Reveal(const engine::Handle<engine::Text>& label,
                                     std::string_view text) {
  engine::Text* target = label.Get();
  if (target == nullptr) return;
  // The reveal below is targeted at the label itself, so this stops an earlier one still writing
  // the same label when guns are switched quickly.
  engine::TweenManager::Kill(engine::Handle<engine::Trackable>::From(target));
  target->SetRichText(true);
  TweenText(label, text, kRevealSeconds)
      .SetEase(engine::Ease::Linear)
      .SetScramble(engine::ScrambleMode::All, m_ScrambleRng)
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(target));
}

void GunDetailPanel_MainMenu::RefreshContent(WeaponNameE g) {
  representWeaponName = g;
  representWeaponData = ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(g);
  const WeaponInstanceSaveData* saved =
      GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Invoke(g);
  Reveal(gunNameText, representWeaponData != nullptr ? std::string_view(representWeaponData->id)
                                                     : WeaponNameText(g));
  if (saved != nullptr) {
    // The unsigned cast turns a negative value into a huge one, so the single size check rejects
    // values on both sides of the table.
    const auto slot = static_cast<std::size_t>(saved->gearingStats);
    if (slot < kGearTexts.size()) Reveal(gearStatText, kGearTexts[slot]);
  }
  // Either pointer may be null here; the panel then shows zero prices or a locked gun.
  if (GunOpPanel* panel = gunOpPanel.Get()) panel->RefreshContent(representWeaponData, saved);
  UIMessageHub_MainMenu::RequestShowTheGun.Invoke(g);
}

void GunDetailPanel_MainMenu::OnGearSlot1BtnPressed() {
  GearTo(false);
}

void GunDetailPanel_MainMenu::OnGearSlot2BtnPressed() {
  GearTo(true);
}

void GunDetailPanel_MainMenu::GearTo(bool slot2) {
  if (!GlobalMessageHub::CheckIfWeaponUnlock.Invoke(representWeaponName)) {
    GlobalMessageHub::ShowTheMessage.Invoke(MessageInfo("武器未解锁", kMessageSeconds));
    return;
  }
  // Only a request: the labels are not touched here and change at the next RefreshContent.
  GlobalMessageHub::RequestChangeWeaponStats.Invoke(
      slot2 ? GearingStatsE::Slot2 : GearingStatsE::Slot1, representWeaponName);
}

}  // namespace game
