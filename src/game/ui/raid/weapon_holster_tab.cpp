/*
 * Keeps the holster slots in step with the player's guns. The hub's refresh message carries the
 * weapon list and the index of the gun in hand; WeaponHolsterTab matches list entries to slots by
 * index, and each WeaponHolsterGrid draws its own gun. Swapping goes the other way, as a request
 * through the item hub.
 */
#include "game/ui/raid/weapon_holster_tab.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"

namespace game {

void WeaponHolsterGrid::RefreshInfo(const WeaponInstance& tWeapon, bool gearFlag) {
  const WeaponDataSO* data = tWeapon.WeaponData();
  if (engine::Text* name = gunNameText.Get()) name->SetText(data != nullptr ? data->ID() : "");
  if (engine::Image* icon = gunIcon.Get()) {
    // A gun drawn without an icon of its own shows its name alone, rather than a blank box.
    const bool drawn = data != nullptr && engine::SpriteRegistry::Find(data->GunIcon()) != nullptr;
    // The sprite is replaced only when the registry knows it; otherwise the old one stays set but
    // the image is disabled.
    if (drawn) icon->SetSprite(data->GunIcon());
    icon->SetEnabled(drawn);
  }
  if (engine::CanvasGroup* mark = equipFlagCng.Get()) mark->alpha = gearFlag ? 1.f : 0.f;
  if (engine::Button* button = gridBtn.Get()) button->interactable = !gearFlag;
}

void WeaponHolsterTab::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::RefreshWeaponHolsterTab,
                         {this, &WeaponHolsterTab::RefreshHolsterTab});
}

void WeaponHolsterTab::OnDestroy() {
  m_Subscriptions.Clear();
}

// With one gun in the list and curGearIdx 0, slot 0 is shown and marked and slot 1 is hidden.
// Entries beyond kSlotCount are ignored, and an index matching no slot leaves every slot unmarked.
void WeaponHolsterTab::RefreshHolsterTab(const std::vector<const WeaponInstance*>& weaponList,
                                         int curGearIdx) {
  for (int i = 0; i < kSlotCount && i < static_cast<int>(gridList.size()); ++i) {
    WeaponHolsterGrid* grid = gridList[static_cast<std::size_t>(i)].Get();
    if (grid == nullptr) continue;
    engine::GameObject* slot = grid->gameObject();
    const WeaponInstance* weapon =
        i < static_cast<int>(weaponList.size()) ? weaponList[static_cast<std::size_t>(i)] : nullptr;
    // A null entry hides its slot instead of moving later guns up, so slot and weapon indices stay
    // equal.
    if (weapon == nullptr) {
      if (slot->activeSelf()) slot->SetActive(false);
      continue;
    }
    if (!slot->activeSelf()) slot->SetActive(true);
    grid->RefreshInfo(*weapon, i == curGearIdx);
  }
}

// Changes nothing on screen itself; the slots change with the next refresh message.
void WeaponHolsterTab::RequestSwapGun(int idx) {
  ItemOperationMessageHub::SwapGunByIdx.Invoke(idx);
}

}  // namespace game
